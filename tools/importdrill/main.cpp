// korvane-importdrill WORKBOOK: registers the workbook's customers in the data source WaterDB of the
// application directory (KORVANE_HOME) with the customer tab's batch import, and prints every line of
// its report the moment the report shows it. Prints "ready" before the import starts and "done" after.
// A test kills it at random moments and checks that every row is whole or absent, and that every row
// reported as added is stored.
#include <QAbstractItemModel>
#include <QApplication>
#include <QListWidget>
#include <QTextStream>

#include "customers/batchimport/importcustomers.h"
#include "customers/tshowinfoform.h"
#include "data/dmwater.h"
#include "ui/messageservice.h"

namespace {

// Nobody answers a message box here: messages go to standard error, questions are answered no.
class ConsoleMessages : public MessageService {
public:
    void information(const QString&, const QString& text) override { print(text); }
    void error(const QString&, const QString& text) override { print(text); }
    bool question(const QString&, const QString& text) override {
        print(text);
        return false;
    }
    int choose(const QString&, const QString& text, const QStringList&) override {
        print(text);
        return -1;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }

private:
    static void print(const QString& text) {
        QTextStream(stderr) << "korvane-importdrill: " << text << Qt::endl;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: korvane-importdrill WORKBOOK\n";
        return 2;
    }
    SetMessageService(std::make_unique<ConsoleMessages>());
    TDMWater dm;
    SetDataModule(&dm);
    TShowInfoForm report;
    QObject::connect(report.ListBox1->model(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) {
                         for (int i = first; i <= last; ++i)
                             out << report.ListBox1->item(i)->text() << Qt::endl;
                     });
    out << "ready" << Qt::endl;
    ImportCustomerWorkbook(args[1], dm, report, {[] {}, [] {}}, nullptr);
    out << "done" << Qt::endl;
    return 0;
}
