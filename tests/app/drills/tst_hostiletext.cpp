/*
 * Drives every text from HostileTexts() through each field an operator can fill and records every
 * unsound outcome in one shared Drill. For a database road the drill snapshots every table before
 * and after each save; for an ini road it snapshots Korvane.ini's bytes. It records a fault when a
 * refusal still changed data, a plain text is refused other than for length, the stored value
 * differs from the expected shape, or the save touched other tables or too many rows. init()
 * resets shared state before each slot; cleanupTestCase() prints every fault and fails on any.
 */
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "appstate.h"
#include "callerid/tcallform.h"
#include "callerid/tsettelcodefrm.h"
#include "callerid/tusbtocomform.h"
#include "clock.h"
#include "config/appdir.h"
#include "config/inifile.h"
#include "config/sysinfoform.h"
#include "custfixture.h"
#include "customers/batchimport/importcustomers.h"
#include "customers/customerlinks.h"
#include "customers/tcustdetailform.h"
#include "customers/tcustform.h"
#include "customers/tcustproductform.h"
#include "customers/tshowinfoform.h"
#include "data/databaseerror.h"
#include "data/schema/catalogue.h"
#include "data/sqltext.h"
#include "detailfixture.h"
#include "formcontrols.h"
#include "hostiletext.h"
#include "mainform/tabwindows.h"
#include "ordertabfixture.h"
#include "pasting.h"
#include "queries/tdetlsrcsetform.h"
#include "sales/taccioform.h"
#include "sales/tbuydetailform.h"
#include "sales/torderdetailform.h"
#include "sales/torderform.h"
#include "scriptedmessages.h"
#include "sheetfixture.h"
#include "startup/korvaneapplication.h"
#include "testdatabase.h"
#include "typing.h"
#include "ui/grid/gridinifields.h"
#include "whenshown.h"

namespace {

// Every row of every table, "table|cells": a statement that ran where it should not shows here.
QStringList AllRows(TestDatabase& db) {
    // Tables come from the schema catalogue, so every table is covered, and sortedRows makes the
    // list independent of query order. A table that cannot be read throws DatabaseError, which
    // databaseRoad catches.
    QStringList rows;
    for (const schema::Table& table : schema::Tables()) {
        const QString name = QLatin1String(table.name);
        for (const QString& row : db.sortedRows(QStringLiteral("Select * from ") + name))
            rows << name + QLatin1Char('|') + row;
    }
    return rows;
}

// Comparison is by whole string, so a row that appears in others, even once, is left out however
// often it occurs in rows.
QStringList Without(const QStringList& rows, const QStringList& others) {
    QStringList left;
    for (const QString& row : rows)
        if (!others.contains(row))
            left << row;
    return left;
}

// What a line edit holds once the text is pasted: the input guard drops NUL; the window trims.
QString PastedAndTrimmed(const QString& text) {
    // Example: "  a", NUL, "b " becomes "ab": the NUL is removed first, then the surrounding
    // spaces are trimmed.
    QString kept = text;
    kept.remove(QChar(0));
    return kept.trimmed();
}

// Pastes as the operator does; false when the window refused the paste with a message, in which case
// the operator saves nothing.
bool Pasted(ScriptedMessages& msgs, QWidget* control, const QString& text) {
    // Refusal is judged only from msgs.shown, so it must be empty before the paste; any earlier
    // message also reads as a refusal.
    PasteText(control, text);
    return msgs.shown.empty();
}

// A plain text is refused soundly only where it is longer than the field (the ledger remark holds 20
// characters, the injection has 27).
bool TooLongForTheField(const ScriptedMessages& msgs) {
    // Exactly one message, carrying the field's length-limit wording; two messages, or any other
    // text, do not count.
    return msgs.shown.size() == 1 && msgs.shown.front().text.contains(QStringLiteral("此处最多"));
}

// A text as a workbook holds it: what XML cannot carry (NUL, a lone surrogate) stands as _xHHHH_; the
// writer escapes the other control characters itself.
QString InWorkbook(const QString& text) {
    QString held;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid pair is copied as two code units, and the index skips past the low one.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            held += c;
            held += text.at(++i);
        } else if (c.isNull() || c.isSurrogate()) {
            // A NUL or a lone surrogate becomes _x, four uppercase hex digits and _, e.g. NUL
            // gives _x0000_ and a lone U+D800 gives _xD800_; a high surrogate at the end of the
            // text counts as lone.
            held += QStringLiteral("_x") +
                    QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper() +
                    QLatin1Char('_');
        } else {
            held += c;
        }
    }
    return held;
}

// The drill's record: every input through every road, and every way an outcome was unsound.
class Drill {
public:
    // A road that saves into the database. save() puts the text in the field and saves; storedValue()
    // reads the field's stored value afresh; ownTables are the tables the save may change.
    void databaseRoad(TestDatabase& db, ScriptedMessages& msgs, const QString& road,
                      const std::function<void(const QString&)>& save,
                      const std::function<QString()>& storedValue, const QStringList& ownTables,
                      const std::function<QString(const QString&)>& shape = PastedAndTrimmed) {
        // Every input is tried on this one field; before is read afresh each time, so each input's
        // effect is judged on its own.
        ++roads_;
        for (const HostileText& input : HostileTexts()) {
            const QString where = road + QStringLiteral(", ") + QLatin1String(input.name);
            const QStringList before = AllRows(db);
            msgs.shown.clear();
            save(input.text);
            // Taken right after the save, before the tables are read.
            const bool told = !msgs.shown.empty();
            QStringList after;
            try {
                after = AllRows(db);
            } catch (const DatabaseError& e) {
                // A table that no longer reads is a fault and ends the checks for this input.
                fault(where, QStringLiteral("a table cannot be read: ") + e.text());
                continue;
            }
            // Symmetric difference: rows the save added plus rows it removed or rewrote, each as
            // "table|cells".
            const QStringList changed = Without(after, before) + Without(before, after);
            if (told) {
                if (!changed.isEmpty())
                    fault(where, QStringLiteral("refused with a message, yet rows changed"));
                // A plain input may be refused only by the length message; any other refusal of it
                // is a fault.
                if (input.plain && !TooLongForTheField(msgs))
                    fault(where, QStringLiteral("plain text refused: ") + msgs.shown.front().text.left(80));
                continue;
            }
            const QString stored = storedValue();
            // The stored value must equal the shaped input, by default the text with NUL removed
            // and then trimmed.
            if (stored != shape(input.text))
                fault(where, QStringLiteral("stored %1 characters, not the %2 given")
                                 .arg(stored.size())
                                 .arg(shape(input.text).size()));
            // A row's table is the text before its first '|'.
            for (const QString& row : changed)
                if (!ownTables.contains(row.section(QLatin1Char('|'), 0, 0)))
                    fault(where, QStringLiteral("another table changed: ") + row.left(80));
            // One save changes one row of a table, two of the stock (full and empty buckets); a statement
            // that ran on more rows shows here.
            QMap<QString, int> rewritten;
            // Only rows gone from before are counted, so inserts never count here; an update that
            // hits three CostInfo rows gives 3 and is reported.
            for (const QString& row : Without(before, after))
                ++rewritten[row.section(QLatin1Char('|'), 0, 0)];
            for (auto it = rewritten.cbegin(); it != rewritten.cend(); ++it)
                if (it.value() > 2)
                    fault(where, QStringLiteral("%1 rows of %2 changed").arg(it.value()).arg(it.key()));
        }
    }

    // A road that saves into Korvane.ini.
    void iniRoad(ScriptedMessages& msgs, const QString& road, const std::function<void(const QString&)>& save,
                 const std::function<QString()>& storedValue,
                 const std::function<QString(const QString&)>& shape = PastedAndTrimmed) {
        ++roads_;
        const QString path = AppFilePath(QStringLiteral("Korvane.ini"));
        for (const HostileText& input : HostileTexts()) {
            const QString where = road + QStringLiteral(", ") + QLatin1String(input.name);
            // Raw bytes are compared, so any rewrite of the file, even of another key, counts as a
            // change.
            const QByteArray before = fileBytes(path);
            msgs.shown.clear();
            save(input.text);
            if (!msgs.shown.empty()) {
                if (fileBytes(path) != before)
                    fault(where, QStringLiteral("refused with a message, yet Korvane.ini changed"));
                if (input.plain && !TooLongForTheField(msgs))
                    fault(where, QStringLiteral("plain text refused: ") + msgs.shown.front().text.left(80));
                continue;
            }
            const QString stored = storedValue();
            if (stored != shape(input.text))
                fault(where, QStringLiteral("stored %1 characters, not the %2 given")
                                 .arg(stored.size())
                                 .arg(shape(input.text).size()));
        }
    }

    // A road whose outcome the caller judges itself, input by input.
    void otherRoad(const std::function<void(const HostileText&)>& tryInput) {
        ++roads_;
        for (const HostileText& input : HostileTexts())
            tryInput(input);
    }
    void fault(const QString& where, const QString& what) { faults_ << where + QStringLiteral(": ") + what; }

    int inconsistencies() const { return faults_.size(); }
    QStringList faults() const { return faults_; }
    QString summary() const {
        return QStringLiteral("drill hostile-text: tried %1 inputs through %2 fields; inconsistencies: %3")
            .arg(HostileTexts().size())
            .arg(roads_)
            .arg(faults_.size());
    }

private:
    // A missing or unreadable file reads as empty bytes, so a file missing both before and after
    // counts as unchanged.
    static QByteArray fileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Number of fields tried, reported by summary().
    int roads_ = 0;
    QStringList faults_;
};

Drill& TheDrill() {
    // One Drill for the whole run, so faults from every slot reach cleanupTestCase.
    static Drill drill;
    return drill;
}

// The customer tab and order tab the customer windows tell about a save.
struct TabsBeside {
    TabsBeside() {
        // The recording order tab and a new customer tab are placed in the global Tabs() before
        // the customer tab is initialised; the tab's parent is main, which deletes it.
        Tabs().OrderForm = &orders;
        tab = new TCustForm(&main);
        Tabs().CustForm = tab;
        tab->InitCustomerTab();
    }
    // Runs before the members are destroyed, so Tabs() never points at a destroyed window.
    ~TabsBeside() { Tabs() = TabWindows(); }
    RecordingOrderTab orders;
    RecordingMainWindow main;
    TCustForm* tab;
};

}  // namespace

class TestHostileText : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Runs before every slot: fresh app state, admin as the user, a fixed clock and fresh
        // customer links.
        App() = AppState();
        App().CurUserName = QStringLiteral("admin");
        SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
        CustLinks() = CustomerLinks();
    }

    void ledger() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        const auto add = [&](const QString& name, const QString& memo) {
            // A fresh window for each input; a refused name returns before the amount and the
            // memo, so nothing is saved.
            TAccIOForm form;
            form.show();
            click(form, "BBtnAdd");
            if (!Pasted(*msgs, control<QComboBox>(form, "cmbAccName")->lineEdit(), name))
                return;
            control<QComboBox>(form, "cmbAccType")->setCurrentIndex(0);
            TypeText(control<QWidget>(form, "ceAccAmt"), "12.5");
            if (Pasted(*msgs, control<QWidget>(form, "EdtMemo"), memo))
                click(form, "BBtnSave");
        };
        const auto newest = [&](const char* column) {
            // The row with the highest CostID is the one the latest save wrote.
            return db.scalar(QStringLiteral("Select %1 from CostInfo where CostID = (Select Max(CostID) from "
                                            "CostInfo)")
                                 .arg(QLatin1String(column)));
        };
        TheDrill().databaseRoad(
            db, *msgs, "ledger item name", [&](const QString& text) { add(text, QStringLiteral("备注")); },
            [&] { return newest("CostName"); }, {"CostInfo"});
        TheDrill().databaseRoad(
            db, *msgs, "ledger remark", [&](const QString& text) { add(QStringLiteral("房租费"), text); },
            [&] { return newest("Memo"); }, {"CostInfo"});
    }

    void callRemark() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        App().NewTelFlash = false;
        // One window serves all inputs; each input reopens the remark with Modify before pasting.
        TCallForm form;
        form.show();
        form.RegisterCall(1, QStringLiteral("13800138000"));
        TheDrill().databaseRoad(
            db, *msgs, "call remark",
            [&](const QString& text) {
                QTest::mouseClick(form.BBtnModify, Qt::LeftButton);
                if (Pasted(*msgs, form.EdtMemo, text))
                    QTest::mouseClick(form.BBtnSave, Qt::LeftButton);
            },
            [&] { return db.scalar(QStringLiteral("Select Memo from CallInfo")); }, {"CallInfo"});
    }

    void customerRecord() {
        TestDatabase db;
        AddCustomers(db);
        ScriptedMessagesGuard msgs;
        TabsBeside beside;
        // Member pointers let one loop drive three fields of the same window, each read back from
        // its own column.
        struct {
            const char* road;
            QLineEdit* TCustDetailForm::*edit;
            const char* column;
        } const fields[] = {{"customer name", &TCustDetailForm::EdtName, "CustName"},
                            {"customer address", &TCustDetailForm::EdtAddress, "CustAddr"},
                            {"customer remark", &TCustDetailForm::EdtMemo, "Memo"}};
        for (const auto& field : fields) {
            // Saving the record may also change CustProductInfo and CustMortInfo, so both are
            // allowed beside CustInfo.
            TheDrill().databaseRoad(
                db, *msgs, field.road,
                [&](const QString& text) {
                    // C001 is opened anew for each input, so a refused paste leaves no edit
                    // pending.
                    TCustDetailForm form;
                    form.OpenForEdit(QStringLiteral("C001"));
                    form.show();
                    if (Pasted(*msgs, form.*field.edit, text))
                        click(form, "BBtnSave");
                },
                [&] {
                    return db.scalar(QStringLiteral("Select %1 from CustInfo where CustID = 'C001'")
                                         .arg(QLatin1String(field.column)));
                },
                {"CustInfo", "CustProductInfo", "CustMortInfo"});
        }
    }

    // A price line added in the customer record: the line's remark is typed in its own dialog.
    void priceLine() {
        TestDatabase db;
        AddCustomers(db);
        // A second product, so the dialog has one to pick by name.
        db.dm().ExecSql(QStringLiteral("Insert into ProductInfo Values ('矿泉水', '1', 9, 20, 15, '')"));
        ScriptedMessagesGuard msgs;
        TabsBeside beside;
        int next = 0;
        QString custId;
        TheDrill().databaseRoad(
            db, *msgs, "price line remark",
            [&](const QString& text) {
                // A customer of its own for each input, without price lines.
                custId = QStringLiteral("P%1").arg(++next);
                TCustDetailForm form;
                form.OpenNew();
                form.show();
                TypeText(form.EdtCustID, custId);
                // Return is pressed after the ID, before the other fields are typed.
                QTest::keyClick(form.EdtCustID, Qt::Key_Return);
                TypeText(form.EdtName, custId);
                TypeText(form.EdtTel, custId);
                bool taken = false;
                // Registered before the add click so the dialog is handled as soon as it shows; a
                // refused paste cancels it and the customer is never saved, so no rows change.
                WhenShown<TCustProductForm>([&](TCustProductForm& dialog) {
                    dialog.cmbProductName->setCurrentIndex(
                        dialog.cmbProductName->findText(QStringLiteral("矿泉水")));
                    taken = Pasted(*msgs, dialog.EdtMemo, text);
                    if (taken)
                        dialog.BBtnOK->click();
                    else
                        dialog.BBtnCancel->click();
                });
                click(form, "BBtnAdd");
                if (taken)
                    click(form, "BBtnSave");
            },
            [&] {
                // custId is captured by reference, so this reads the customer of the input just
                // tried.
                return db.scalar(
                    QStringLiteral("Select Memo from CustProductInfo where CustID = '%1'").arg(custId));
            },
            {"CustInfo", "CustProductInfo", "CustMortInfo"});
    }

    // A workbook's cells reach the statements without an edit between: nothing is dropped or trimmed
    // but what the import itself trims.
    void workbookCells() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        QTemporaryDir dir;
        struct {
            const char* road;
            int column;
            const char* stored;
        } const cells[] = {{"workbook customer name", 1, "CustName"}, {"workbook remark", 12, "Memo"}};
        // Shared by both cells, so IDs run H1, H2, and so on across both roads and never collide.
        int next = 0;
        for (const auto& cell : cells) {
            QString custId;
            // The shape is the identity: cells reach the import without a line edit, so the stored
            // value must equal the input exactly.
            TheDrill().databaseRoad(
                db, *msgs, cell.road,
                [&](const QString& text) {
                    custId = QStringLiteral("H%1").arg(++next);
                    SheetRow row(15);
                    row[0] = custId;
                    // The cell holds the workbook form of the text, so the import reads back the
                    // original characters.
                    row[cell.column] = InWorkbook(text);
                    const QString path = dir.filePath(custId + QStringLiteral(".xlsx"));
                    WriteXlsx(path, {HeaderRow(1.0), row});
                    TShowInfoForm report;
                    ImportCustomerWorkbook(path, db.dm(), report, {[] {}, [] {}}, nullptr);
                    // A row the import refuses is a message on its report.
                    for (const QString& line : report.Lines())
                        if (line.startsWith(QLatin1String("F:")))
                            msgs->shown.push_back({QStringLiteral("report"), QString(), line});
                },
                [&] {
                    return db.scalar(QStringLiteral("Select %1 from CustInfo where CustID = '%2'")
                                         .arg(QLatin1String(cell.stored), custId));
                },
                {"CustInfo", "CustProductInfo"}, [](const QString& text) { return text; });
        }
    }

    void settingsWindows() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TheDrill().iniRoad(
            *msgs, "shop address setting",
            [&](const QString& text) {
                TSetSysInfoForm form;
                form.show();
                if (Pasted(*msgs, control<QWidget>(form, "EdtSelfAddr"), text))
                    QTest::mouseClick(control<QPushButton>(form, "BBtnOK"), Qt::LeftButton);
            },
            [] {
                return IniFile(AppFilePath(QStringLiteral("Korvane.ini"))).readString("SysInfo", "SelfAddr");
            });
        TheDrill().iniRoad(
            *msgs, "line telephone number setting",
            [&](const QString& text) {
                // The form is given "Com1;"; after the add, reject closes it, and the number is
                // read back from key Com1 of section TelCode.
                TSetTelCodeFrm form(QStringLiteral("Com1;"));
                form.show();
                if (!Pasted(*msgs, form.EditTelCode, text))
                    return;
                form.BBtnAddClick();
                form.reject();
            },
            [] { return IniFile(AppFilePath(QStringLiteral("Korvane.ini"))).readString("TelCode", "Com1"); });
        // The USB-to-serial window: the port number is typed, and so is the device, which becomes the key.
        TheDrill().iniRoad(
            *msgs, "serial port of a USB device setting",
            [&](const QString& text) {
                TUsbToComForm form;
                form.show();
                // The device stays at index 0 so only the port text varies.
                form.cmbDeviceType->setCurrentIndex(0);
                if (Pasted(*msgs, form.EdtComCode, text))
                    form.BBtnSaveClick();
            },
            [] { return IniFile(AppFilePath(QStringLiteral("Korvane.ini"))).readString("UsbToCom", "129"); });
        TheDrill().iniRoad(
            *msgs, "USB device setting",
            [&](const QString& text) {
                TUsbToComForm form;
                form.show();
                // The port is fixed at 5 so only the device text varies.
                form.EdtComCode->setText(QStringLiteral("5"));
                if (Pasted(*msgs, form.cmbDeviceType->lineEdit(), text))
                    form.BBtnSaveClick();
            },
            // Each device is a new key, written at the end of its section.
            [] {
                const QStringList keys = IniFile(AppFilePath(QStringLiteral("Korvane.ini"))).keys("UsbToCom");
                // An empty section reads as an empty string.
                return keys.isEmpty() ? QString() : keys.last();
            });
    }

    // The order detail and purchase windows post a new order with the text in one of its fields.
    void orderWindows() {
        // A posted order may also change customer, product, CustMortInfo and ledger rows, so all
        // are allowed.
        const QStringList postingTables = {"Orders", "CustInfo", "ProductInfo", "CustMortInfo", "CostInfo"};
        const auto newestOrder = [](TestDatabase& db, const char* column) {
            return db.scalar(QStringLiteral("Select %1 from Orders where OrderID = (Select Max(OrderID) from "
                                            "Orders)")
                                 .arg(QLatin1String(column)));
        };
        {
            DetailFixture f;
            ScriptedMessagesGuard msgs;
            struct {
                const char* road;
                QLineEdit* TOrderDetailBase::*edit;
                const char* column;
            } const fields[] = {{"order remark", &TOrderDetailBase::EdtMemo, "Memo"},
                                {"order delivery address", &TOrderDetailBase::EdtCustAddress, "CustAddr"}};
            for (const auto& field : fields) {
                TheDrill().databaseRoad(
                    f.db, *msgs, field.road,
                    [&](const QString& text) {
                        TOrderDetailForm form;
                        // Each input builds a new window on the same fixture, with count 3 for
                        // C01.
                        f.attach(form);
                        form.PrepareNew(QStringLiteral("C01"));
                        form.show();
                        TypeText(form.ceCount, "3");
                        if (Pasted(*msgs, form.*field.edit, text))
                            click(form, "BBtnSave");
                    },
                    [&] { return newestOrder(f.db, field.column); }, postingTables);
            }
        }
        {
            DetailFixture f;
            ScriptedMessagesGuard msgs;
            TheDrill().databaseRoad(
                f.db, *msgs, "purchase remark",
                [&](const QString& text) {
                    TBuyDetailForm form;
                    f.attach(form);
                    form.PrepareNew(QStringLiteral("S01"));
                    form.show();
                    TypeText(form.ceCount, "10");
                    if (Pasted(*msgs, form.EdtMemo, text))
                        click(form, "BBtnSave");
                },
                [&] { return newestOrder(f.db, "Memo"); }, postingTables);
        }
    }

    // The order tab's quick entry, filled from a call as the operator takes it.
    void quickEntry() {
        OrderTabFixture f;
        ScriptedMessagesGuard msgs;
        TOrderForm& t = *f.form;
        TheDrill().databaseRoad(
            f.db, *msgs, "quick entry remark",
            [&](const QString& text) {
                // The form persists, so every input first refills it from the same call before the
                // remark is pasted.
                t.FillFromCall(QDateTime(QDate(2026, 12, 11), QTime(17, 45, 12)),
                               QStringLiteral("13800138000"), QStringLiteral("C01"));
                t.cmbOrderType->setCurrentIndex(0);
                t.cmbProductName->setCurrentIndex(0);
                t.ceCount->setValue(2);
                if (Pasted(*msgs, t.EdtMemo, text))
                    QTest::mouseClick(t.BBtnSave, Qt::LeftButton);
            },
            [&] {
                return f.db.scalar(QStringLiteral(
                    "Select Memo from Orders where OrderID = (Select Max(OrderID) from Orders)"));
            },
            {"Orders", "CustInfo", "ProductInfo", "CustMortInfo", "CostInfo"});
    }

    // The condition builder's value: the search finds exactly the customers whose remark holds the text,
    // or is refused with a message.
    void conditionBuilder() {
        TestDatabase db;
        AddCustomers(db);
        ScriptedMessagesGuard msgs;
        TheDrill().otherRoad([&](const HostileText& input) {
            const QString where =
                QStringLiteral("condition on the customer remark, ") + QLatin1String(input.name);
            // HX is replaced for each input, so only the current text is in the table.
            db.dm().ExecSql(QStringLiteral("Delete from CustInfo where CustID = 'HX'"));
            try {
                // QuotedStr quotes the text into the statement; if the database refuses it, no HX
                // row exists.
                db.dm().ExecSql(QStringLiteral("Insert into CustInfo (CustID, Memo) Values ('HX', ") +
                                QuotedStr(input.text) + QLatin1Char(')'));
            } catch (const DatabaseError&) {
                // A text the database refuses is in no row: the search must find none or be refused.
            }
            const QStringList before = AllRows(db);
            QStringList expected;
            // The expected IDs are customers whose remark (everything after the first '|') holds
            // the trimmed text, ignoring case; an empty trimmed text matches every customer.
            const QString typed = PastedAndTrimmed(input.text);
            for (const QString& row : db.sortedRows(QStringLiteral("Select CustID, Memo from CustInfo")))
                if (row.section(QLatin1Char('|'), 1).contains(typed, Qt::CaseInsensitive))
                    expected << row.section(QLatin1Char('|'), 0, 0);

            DataSet target;
            // The target gets its fields and labels from the ini files before the builder opens on
            // it.
            BuildPacketFields(target, QStringLiteral("Packet.ini"), QStringLiteral("客户信息"));
            ApplyDisplayLabels(target, QStringLiteral("Display.ini"), QStringLiteral("客户信息"));
            TDetlCustSrcSetForm form(target, {});
            form.show();
            form.cmbSelectItem->setCurrentIndex(form.cmbSelectItem->findText(QStringLiteral("备注")));
            msgs->shown.clear();
            if (Pasted(*msgs, form.EdtValue, input.text)) {
                click(form, "BBtnAdd");
                click(form, "BBtnSrc");
            }
            // A search must only read; any row change is a fault.
            if (AllRows(db) != before)
                TheDrill().fault(where, QStringLiteral("a search changed rows"));
            // A refusal ends this input, and it is a fault only for plain text.
            if (!msgs->shown.empty()) {
                if (input.plain)
                    TheDrill().fault(where,
                                     QStringLiteral("plain text refused: ") + msgs->shown.front().text);
                return;
            }
            QStringList found;
            for (int row = 0; row < target.recordCount(); ++row)
                found << target.text(row, QStringLiteral("CustID"));
            // Found is sorted and expected comes from sorted rows, so the order of results does
            // not matter.
            found.sort();
            if (found != expected)
                TheDrill().fault(where,
                                 QStringLiteral("found %1, not %2").arg(found.join(','), expected.join(',')));
        });
    }

    void cleanupTestCase() {
        // Runs after every slot: the summary and each fault are printed before the count must be
        // zero.
        qInfo().noquote() << TheDrill().summary();
        for (const QString& fault : TheDrill().faults())
            qWarning().noquote() << fault;
        QCOMPARE(TheDrill().inconsistencies(), 0);
    }
};

int main(int argc, char** argv) {
    // The application object exists before qExec builds any window.
    KorvaneApplication app(argc, argv);
    TestHostileText test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_hostiletext.moc"
