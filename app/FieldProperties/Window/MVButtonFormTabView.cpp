#include "MVButtonFormTabView.h"

#include "moc_MVButtonFormTabView.cpp"
