/*
 * Checks the settings files shipped with the application, read from the directory named by an
 * environment variable, against the layout the code expects. initTestCase also points the
 * application's home variable at that directory, so startup settings and dictionary lookups read
 * the shipped copies. The tests check each file's encoding and line endings, the startup values,
 * the order and names of fixed dictionary codes, each packet table's field list and value format,
 * and that the display file captions every field. The field lists are shared by packet and display
 * rows, so both files are held to the same columns.
 */
#include <QDir>
#include <QStringDecoder>
#include <QTest>

#include "appstate.h"
#include "config/dictionaries.h"
#include "config/inifile.h"
#include "config/korvanesettings.h"
#include "inifixture.h"
#include "scriptedmessages.h"

namespace {

// Empty when the variable is unset. initTestCase fails the run in that case before any test reads
// a file.
QString ShippedDir() {
    return qEnvironmentVariable("KORVANE_SHIPPED_DIR");
}

// Builds a reader for a file in the shipped directory. The tests here only read through it.
IniFile Shipped(const QString& fileName) {
    return IniFile(QDir(ShippedDir()).filePath(fileName));
}

// Expected keys of the orders section, in file order. These lists are shared by the packet and
// display tests.
const QStringList kOrderFields = {
    "OrderID",      "OrderDate",   "OrderType",      "CustID",        "CustName",
    "CustTel",      "CustAddr",    "ContactName",    "ProductName",   "Quantity",
    "OnePrice",     "TotalPrice",  "BackBucketType", "ReturnBuckets", "OweBuckets",
    "SettleStatus", "SettleMode",  "DeliverName",    "IsWashMachine", "ShipSalary",
    "Memo",         "RentBuckets", "RentAmount",     "SettleDate",    "CostID"};
const QStringList kCustFields = {"CustID",          "CustName",        "Region",       "CustType",
                                 "IsVIP",           "CustAddr",        "SettleMode",   "RegisterDate",
                                 "ContactName",     "ContactTel",      "OtherTels",    "DeliverFreq",
                                 "WashFreq",        "LastDeliverDate", "LastWashDate", "RentBucketAmt",
                                 "RentBucketCount", "OweBucketCount",  "BucketAmt",    "TicketCount",
                                 "ShipPrice",       "UnPayAmt",        "Memo"};
const QStringList kCallFields = {"CallTel",  "CallDate", "CustID", "CustName",
                                 "CustAddr", "SelfTel",  "Memo",   "HaveRegistered"};
const QStringList kMortFields = {"CustID", "MortType", "MortName", "Quantity", "Price", "Amount", "Memo"};
const QStringList kCustProductFields = {"CustID", "ProductType", "ProductName", "Price", "Memo"};

}  // namespace

class TestShippedIni : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void filesAreGbkWithWindowsLineEndings_data();
    void filesAreGbkWithWindowsLineEndings();
    void korvaneIniStartsWithoutDevices();
    void dictionaryHoldsFixedCodesInOrder_data();
    void dictionaryHoldsFixedCodesInOrder();
    void dictionaryHoldsSupplierRegionsAndProductTypes();
    void packetTablesListTheirFields_data();
    void packetTablesListTheirFields();
    void displayCaptionsEveryField_data();
    void displayCaptionsEveryField();
};

void TestShippedIni::initTestCase() {
    QVERIFY2(!ShippedDir().isEmpty(), "KORVANE_SHIPPED_DIR is not set");
    // Only read here: the shipped directory serves as application directory.
    qputenv("KORVANE_HOME", ShippedDir().toLocal8Bit());
}

void TestShippedIni::filesAreGbkWithWindowsLineEndings_data() {
    QTest::addColumn<QString>("fileName");
    for (const char* name : {"Korvane.ini", "DictParam.ini", "Display.ini", "Packet.ini"})
        QTest::newRow(name) << name;
}

void TestShippedIni::filesAreGbkWithWindowsLineEndings() {
    QFETCH(QString, fileName);
    const QByteArray bytes = ReadBytes(QDir(ShippedDir()).filePath(fileName));
    QStringDecoder decoder("GBK");
    const QString text = decoder.decode(bytes);
    QVERIFY(!decoder.hasError());
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
    // A \r\n pair cannot outnumber the \n bytes, so equal counts mean every \n is preceded by \r
    // and no bare LF exists.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    // Each file must also parse into at least one section.
    QVERIFY(!Shipped(fileName).sections().isEmpty());
}

void TestShippedIni::korvaneIniStartsWithoutDevices() {
    ScriptedMessagesGuard messages;
    App() = AppState();
    LoadQuitMenuWidth();
    QVERIFY(LoadStartupSettings());
    QVERIFY(messages->shown.empty());
    QCOMPARE(ApplicationTitle(), QString("Korvane送水管理系统"));
    QVERIFY(App().NewTelFlash);
    QVERIFY(!App().diagnosticsOn());
    QCOMPARE(App().QuitMenuWidth, 100);
    QVERIFY(!ReadSysInfo().SelfName.isEmpty());
    QCOMPARE(ReadLogonHistory().Users, QString());
    const IniFile ini = Shipped("Korvane.ini");
    // The shipped file has no telephone devices. -1 as the fallback tells an absent count apart
    // from a stored 0.
    QCOMPARE(ini.readInteger("TelDevice", "CommCount", -1), 0);
    QCOMPARE(ini.readInteger("TelDevice", "UsbCount", -1), 0);
    QVERIFY(ini.keys("UsbToCom").isEmpty());
}

void TestShippedIni::dictionaryHoldsFixedCodesInOrder_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("names");
    // Order types have seven codes, but only the first three names are checked. The loop runs over
    // names, and each named code must sit at its own index.
    QTest::newRow("order types") << "订单类型" << QStringList{"1", "2", "3", "4", "5", "6", "7"}
                                 << QStringList{"饮用水", "空桶", "水票"};
    QTest::newRow("settle modes") << "结算方式" << QStringList{"1", "2", "3", "4", "5", "6", "7"}
                                  << QStringList{"现金", "水票", "支票", "月结", "免费", "收押金", "退押金"};
    QTest::newRow("settle status") << "结算状态" << QStringList{"1", "2"} << QStringList{"已付款", "未付款"};
    QTest::newRow("cost types") << "费用类型" << QStringList{"I", "O", "N"}
                                << QStringList{"收入", "支出", "不记帐"};
}

void TestShippedIni::dictionaryHoldsFixedCodesInOrder() {
    QFETCH(QString, section);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, names);
    QCOMPARE(Shipped("DictParam.ini").keys(section), codes);
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(DictNameOfCode(section, codes[i]), names[i]);
        // The index is the code's 0-based place among the section's keys.
        QCOMPARE(DictIndexOfCode(section, codes[i]), i);
    }
}

void TestShippedIni::dictionaryHoldsSupplierRegionsAndProductTypes() {
    ScriptedMessagesGuard messages;
    // Code 11 of the customer types is the supplier entry, looked up in both directions.
    QCOMPARE(DictNameOfCode("客户类型", "11"), QString("供应商"));
    QCOMPARE(DictCodeOfName("客户类型", "供应商"), QString("11"));
    const auto regions = ReadDictEntries("区域信息");
    QVERIFY(regions && regions->size() >= 3);
    // Exactly these two sections are offered for editing, in this order.
    QCOMPARE(EditableDictSections(), QStringList({"区域信息", "客户类型"}));

    const QList<IniEntry> productTypes = Shipped("DictParam.ini").entries("产品类型");
    QVERIFY(productTypes.size() >= 3);
    // Each product type's name, taken from its stored value by DictEntryName, must map to the same
    // code in both order types and product types.
    for (const IniEntry& type : productTypes) {
        const QString name = DictEntryName(type.value);
        QCOMPARE(DictCodeOfName("订单类型", name), type.key);
        QCOMPARE(DictCodeOfName("产品类型", name), type.key);
    }
    QVERIFY(messages->shown.empty());
}

void TestShippedIni::packetTablesListTheirFields_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("parameters") << "参数信息" << QStringList{"ParamValue", "ParamName", "ParamMemo"};
    QTest::newRow("orders") << "订单信息" << kOrderFields;
    QTest::newRow("customers") << "客户信息" << kCustFields;
    QTest::newRow("customer products") << "客户产品信息" << kCustProductFields;
    QTest::newRow("customer deposits") << "客户抵押信息" << kMortFields;
    QTest::newRow("calls") << "来电信息表" << kCallFields;
    QTest::newRow("sales") << "销售信息" << QStringList{"ProductName", "SaleCount", "SaleAmount"};
    QTest::newRow("salary") << "工资信息" << QStringList{"SalaryYear", "SalaryMonth", "EmployeeName",
                                                         "BaseSalary", "ShipSalary",  "TotalSalary"};
}

void TestShippedIni::packetTablesListTheirFields() {
    QFETCH(QString, section);
    QFETCH(QStringList, fields);
    const QList<IniEntry> entries = Shipped("Packet.ini").entries(section);
    QStringList names;
    for (const IniEntry& entry : entries) {
        names << entry.key;
        // Each value must have the form size;type; so it splits into exactly three parts with an
        // empty last one. For example, "10;A;" gives "10", "A" and "". The size must be an
        // integer, the type one of six letters, and type A needs a positive size.
        const QStringList parts = entry.value.split(';');
        QVERIFY2(parts.size() == 3 && parts[2].isEmpty(), qPrintable(entry.key));
        bool sizeIsInteger = false;
        const int size = parts[0].toInt(&sizeIsInteger);
        QVERIFY2(sizeIsInteger, qPrintable(entry.key));
        QVERIFY2(QStringList({"A", "N", "C", "D", "B", "M"}).contains(parts[1]), qPrintable(entry.key));
        QVERIFY2(parts[1] != "A" || size > 0, qPrintable(entry.key));
    }
    // The keys must equal the expected field list exactly, in the same order.
    QCOMPARE(names, fields);
}

void TestShippedIni::displayCaptionsEveryField_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("customers") << "客户信息" << kCustFields;
    QTest::newRow("orders") << "订单信息" << kOrderFields;
    // The trailing blank makes this a separate section, which needs captions of its own.
    QTest::newRow("orders, tab variant") << "订单信息 " << kOrderFields;
    QTest::newRow("products") << "产品信息表" << QStringList{"ProductName",     "ProductType",  "OrderPrice",
                                                             "QuantityInStore", "RefSellPrice", "Memo"};
    QTest::newRow("employees") << "员工信息表"
                               << QStringList{"EmployeeName", "EmployeeID", "Tel",      "Salary",
                                              "Address",      "IsHealth",   "HireDate", "Memo"};
    QTest::newRow("users") << "用户信息表" << QStringList{"UserName", "UserDesc", "LogonPwd", "UserAuth"};
    QTest::newRow("parameters") << "参数信息" << QStringList{"ParamValue", "ParamName", "ParamMemo"};
    QTest::newRow("ledger") << "费用信息" << QStringList{"CostID",  "CostDate", "CostName", "CostType",
                                                         "CostAmt", "RealAmt",  "Memo",     "AgentName"};
    QTest::newRow("calls") << "来电信息表" << kCallFields;
    QTest::newRow("log") << "日志信息" << QStringList{"InfoDate", "InfoUser", "InfoText", "InfoMemo"};
    QTest::newRow("customer deposits") << "客户抵押信息" << kMortFields;
    QTest::newRow("customer products") << "客户产品信息" << kCustProductFields;
    QTest::newRow("sales") << "销售信息" << QStringList{"ProductName", "SaleCount", "SaleAmount"};
    QTest::newRow("salary") << "工资信息" << QStringList{"SalaryYear", "SalaryMonth", "EmployeeName",
                                                         "BaseSalary", "ShipSalary",  "TotalSalary"};
}

void TestShippedIni::displayCaptionsEveryField() {
    QFETCH(QString, section);
    QFETCH(QStringList, fields);
    const IniFile display = Shipped("Display.ini");
    QVERIFY(display.sections().contains(section));
    // A missing or empty caption fails the row, which is reported by field name.
    for (const QString& field : fields)
        QVERIFY2(!display.readString(section, field).isEmpty(), qPrintable(field));
}

QTEST_MAIN(TestShippedIni)
#include "tst_shippedini.moc"
