#pragma once

class TMenuCommands;

// The software product list.
void RegisterProductCommands(TMenuCommands &Commands);
