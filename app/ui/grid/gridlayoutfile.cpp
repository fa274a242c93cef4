/*
 * Reads and writes the grid layout files kept per window caption in the DBGridInfo folder of the
 * application directory. GridLayoutPath turns a caption into the file path. ReadGridLayout accepts
 * a file only when its first line is the header, then parses one tab-separated column per line.
 * WriteGridLayout writes the same format through a QSaveFile, so the old file stays in place
 * unless the whole write succeeds.
 */
#include "ui/grid/gridlayoutfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include "config/appdir.h"

namespace {
const QString Header = QStringLiteral("KorvaneGridLayout 1");
}

QString GridLayoutFolder() {
    return AppFilePath(QStringLiteral("DBGridInfo"));
}

QString GridLayoutPath(const QString& caption) {
    return QDir(GridLayoutFolder()).filePath(caption + QStringLiteral(".DBG"));
}

std::optional<QVector<GridColumnState>> ReadGridLayout(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    // SkipEmptyParts drops blank lines, so a trailing newline adds no column. The trimmed() calls
    // on the header and on the hidden flag tolerate trailing blanks.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines.first().trimmed() != Header)
        return std::nullopt;
    QVector<GridColumnState> columns;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(QLatin1Char('\t'));
        bool widthOk = false;
        const int width = parts.value(1).toInt(&widthOk);
        // A bad line is skipped and the read still succeeds. "Name\t80\t1" gives {Name, 80,
        // hidden}, while "Name\t-5\t0" or "Name\t80" is dropped. parts.value(1) yields an empty
        // string on a short line, so toInt fails without indexing past the end.
        if (parts.size() != 3 || parts[0].isEmpty() || !widthOk || width < 0)
            continue;
        // Any flag other than "1" reads as shown.
        columns.append({parts[0], width, parts[2].trimmed() == QLatin1String("1")});
    }
    return columns;
}

bool WriteGridLayout(const QString& path, const QVector<GridColumnState>& columns) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QString text = Header + QLatin1Char('\n');
    for (const GridColumnState& column : columns)
        text += column.fieldName + QLatin1Char('\t') + QString::number(column.width) + QLatin1Char('\t') +
                (column.hidden ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char('\n');
    file.write(text.toUtf8());
    // commit() replaces the target only when every write succeeded; otherwise it returns false and
    // the previous file remains.
    return file.commit();
}
