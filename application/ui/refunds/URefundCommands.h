#pragma once

class TMenuCommands;

// The refund application list ("TT").
void RegisterRefundCommands(TMenuCommands &Commands);
