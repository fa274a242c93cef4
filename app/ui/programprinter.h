#pragma once

class QPrinter;

// The printer the program prints on; the printer set-up dialog changes it for the rest of the run.
QPrinter& ProgramPrinter();
