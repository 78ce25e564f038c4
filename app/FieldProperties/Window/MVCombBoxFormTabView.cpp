#include "MVCombBoxFormTabView.h"

#include "moc_MVCombBoxFormTabView.cpp"
