#pragma once

#include <QString>
#include <QVector>
#include <optional>

// One grid column as the layout file keeps it.
struct GridColumnState {
    QString fieldName;
    int width = 0;
    bool hidden = false;
};

// "DBGridInfo/" + caption + ".DBG" in the application directory.
QString GridLayoutFolder();
QString GridLayoutPath(const QString& caption);

// A UTF-8 text file: a header line, then one line per column in display order:
// field name, width and hidden flag separated by tabs. nullopt when the file is missing or not ours.
std::optional<QVector<GridColumnState>> ReadGridLayout(const QString& path);
// Creates the folder when needed; false when the file cannot be written.
bool WriteGridLayout(const QString& path, const QVector<GridColumnState>& columns);
