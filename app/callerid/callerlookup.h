#pragma once

#include <QString>

class DataSet;

// The customer whose ContactTel is the number or whose OtherTels holds it; the first such row of the
// data set afterwards is the caller's customer. False when none, or when the trimmed number is empty.
bool FindCaller(DataSet& dataSet, const QString& number);

// The call tab's summary for the middle status panel.
QString CallCountText(int total, int unordered);
