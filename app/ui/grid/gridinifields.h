#pragma once

#include <QString>

#include "data/dataset.h"

// The two INI formats of the grid windows: in-memory field lists (Packet.ini) and column captions
// (Display.ini). Both files live in the application directory.
namespace GridIni {
inline const QString PacketFile = QStringLiteral("Packet.ini");
inline const QString DisplayFile = QStringLiteral("Display.ini");
}  // namespace GridIni

// Drops the data set's fields and rows, then defines one field per key of the section, in key order,
// from values "size;letter;" (A text, N integer, C money, D date and time, B yes/no, M long text).
// A value without a second ";" is skipped. A missing file, a size that is no integer, an empty or an
// unknown letter is reported and leaves the data set without fields; false then.
bool BuildPacketFields(DataSet& dataSet, const QString& iniFileName, const QString& section);

// Sets every field's display label to the section's value of the key named like the field (empty when
// absent). A missing file is reported and leaves the labels unchanged.
void ApplyDisplayLabels(DataSet& dataSet, const QString& iniFileName, const QString& section);

// Empties the target, then appends every source row, values copied field by field by position.
void CopyRows(const DataSet& source, DataSet& target);
