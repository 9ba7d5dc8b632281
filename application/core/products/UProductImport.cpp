/*
 * Runs the grid's spreadsheet import inside one transaction on the shared database kit, and takes
 * the appended rows back out of the grid when the import fails before it commits. The grid calls
 * AfterDataImported to commit. Once that has happened, any later error passes through with the
 * rows kept.
 */
#include "UProductImport.h"

#include "UGlobal.h"
#include "UdsErrors.h"
#include "UdsTransaction.h"
#include "dsGridCore.h"
#include "dsGridExcel.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// The rows appended after Before go, and the error says that none of them stays.
[[noreturn]] void Undo(TdsGridCore &Grid, int Before, const QString &Reason)
{
    if (Grid.Rows() > Before)
        Grid.DeleteRows(Before + 1, Grid.Rows());
    throw EdsError(Reason + u"\r\n\r\n本次导入的数据已全部撤销，请改正后重新导入。"_s);
}

} // namespace

void ImportProducts(TdsGridCore &Grid, TdsGridExcelHost &Host)
{
    TdsTransaction Transaction(*Global().DBKit);
    const int Before = Grid.Rows();
    bool Committed = false;
    Grid.AfterDataImported = [&] {
        Transaction.Commit();
        Committed = true;
    };
    // The hook captures this frame's locals by reference, so it is cleared on every exit,
    // including a throw.
    const auto Unhook = qScopeGuard([&Grid] { Grid.AfterDataImported = nullptr; });
    try {
        TdsGridExcel::ImportFromExcel(Grid, Host);
    } catch (const std::exception &Error) {
        // After the commit the rows are already saved, so they stay in the grid and the error is
        // rethrown unchanged.
        if (Committed)
            throw;
        Undo(Grid, Before, TdsErrors::ExceptionText(Error));
    }
}
