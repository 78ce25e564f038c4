#include "MVCheckFormTabView.h"

#include "moc_MVCheckFormTabView.cpp"
