#pragma once

class TdsGridCore;
class TdsGridExcelHost;

// Products imported from a spreadsheet into the product list's grid, as one
// whole. The grid reads the file, appends a row per sheet row, asks its
// OnDataRowImported of each (the product rule inserts the row) and shows the
// counts; this runs it inside one transaction on the taxpayer database,
// committed when the last row is in, before the counts are shown. An import
// cut short keeps none of its rows, takes them out of the grid again and
// raises EdsError saying so; one that stopped before its rows keeps nothing.
void ImportProducts(TdsGridCore &Grid, TdsGridExcelHost &Host);
