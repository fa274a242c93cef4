#pragma once

#include "customers/batchimport/workbookreader.h"

// Waits for the .xls reader behind a small window with a 取消 button, while every window goes on
// painting. cancelled tells afterwards whether the operator cancelled the reading.
ReaderWait ReaderProgressWait(bool* cancelled);
