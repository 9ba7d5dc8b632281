#pragma once

class TMenuCommands;

// The taxpayer record.
void RegisterTaxpayerCommands(TMenuCommands &Commands);
