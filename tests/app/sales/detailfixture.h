#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include "messages.h"
#include "postingfixture.h"

class TOrderDetailBase;

// Stands in for a tab window: records the messages it is sent.
class RecordingTab : public QObject, public MessageReceiver {
public:
    qintptr receiveMessage(int msg, qintptr wParam, qintptr lParam) override;
    QList<QPair<int, QString>> received;
};

// The posting shop with a deliverer 王五, C01's commission rate 0.5 and agreed water price 11, and an
// empty-bucket product 桶B; the windows send their messages to two recording tabs.
class DetailFixture : public PostingFixture {
public:
    DetailFixture();

    RecordingTab custTab;
    RecordingTab orderTab;

    void attach(TOrderDetailBase& form);
    // The Orders columns the windows write, of the one order, as "column=value" text.
    QString orderRow(qlonglong orderId = 1);
};

// Selects the list entry of that text as the operator does; a missing entry ends the test run.
void Choose(TOrderDetailBase& form, const char* list, const QString& text);
