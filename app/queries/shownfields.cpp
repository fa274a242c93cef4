/*
 * Creates one ticked check box per column in a grid seven wide, and later hides the grid columns
 * whose box is unticked. The column a box stands for is recovered from its object name by dropping
 * the two-letter "cb" prefix. The two functions therefore agree only through that naming.
 */
#include "queries/shownfields.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>

#include "data/dataset.h"

QGroupBox* MakeShownFieldsFrame(const QList<QPair<QString, QString>>& boxes, QWidget* parent,
                                QList<QCheckBox*>* created) {
    auto* frame = new QGroupBox(QStringLiteral("选择显示字段"), parent);
    frame->setObjectName(QStringLiteral("gbShownFields"));
    auto* layout = new QGridLayout(frame);
    layout->setContentsMargins(4, 4, 4, 4);
    constexpr int perRow = 7;
    for (int i = 0; i < boxes.size(); ++i) {
        auto* box = new QCheckBox(boxes[i].second, frame);
        box->setObjectName(QStringLiteral("cb") + boxes[i].first);
        box->setChecked(true);
        // With seven per row, the eighth box (i = 7) starts row 1.
        layout->addWidget(box, i / perRow, i % perRow);
        created->append(box);
    }
    return frame;
}

void ApplyShownFields(DataSet& dataSet, const QList<QCheckBox*>& boxes) {
    for (QCheckBox* box : boxes) {
        // A ticked box leaves its column's visibility as it is, and a box whose column the data
        // set lacks is passed over.
        if (Field* field = dataSet.findField(box->objectName().mid(2)); field && !box->isChecked())
            field->visible = false;
    }
}
