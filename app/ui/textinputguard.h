#pragma once

class QCoreApplication;

// Keeps NUL out of every single-line edit of the program: a pasted, dropped or composed NUL would cut a
// statement short or end an INI value. Watches the application's widgets and gives each line edit
// without a validator of its own one that drops NUL characters, so the rest of the text stays as typed.
void InstallTextInputGuard(QCoreApplication* app);
