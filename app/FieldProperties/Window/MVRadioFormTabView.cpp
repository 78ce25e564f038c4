#include "MVRadioFormTabView.h"

#include "moc_MVRadioFormTabView.cpp"
