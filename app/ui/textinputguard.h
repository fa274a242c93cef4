#pragma once

class QCoreApplication;
class QLineEdit;

// Guards every single-line edit of the program that has no validator of its own:
// - a pasted, dropped or composed NUL is dropped, since it would cut a statement short or end an INI
//   value; the rest of the text stays as typed;
// - the edit's length limit (its column's size) refuses a pasted or dropped text that does not fit, whole
//   and with a message, instead of cutting it silently as the edit itself would. Typing past the limit
//   stops there, as before. A longer text the program puts in is kept whole and may be shortened.
void InstallTextInputGuard(QCoreApplication* app);

// The edit's length limit, held by the guard rather than the edit, so that a longer text the program sets
// from stored data is shown whole instead of cut; the operator may shorten it, never lengthen it.
void LimitLength(QLineEdit* edit, int maxLength);
