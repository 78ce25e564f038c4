#include "MVTextFormTabView.h"

#include "moc_MVTextFormTabView.cpp"
