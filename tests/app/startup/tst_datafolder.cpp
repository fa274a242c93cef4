#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include "config/appdir.h"
#include "data/backup/databasecopy.h"
#include "data/databasesetup.h"
#include "privatefiles.h"
#include "scriptedmessages.h"
#include "startup/datafolder.h"

namespace {

const QStringList ShippedIni = {"DictParam.ini", "Display.ini", "Korvane.ini", "Packet.ini"};

QString shippedDir() {
    return qEnvironmentVariable("KORVANE_SHIPPED_DIR");
}

QStringList iniFilesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
}

bool sameBytes(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    return fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) && fa.readAll() == fb.readAll();
}

mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

// The folder and every entry under it that group or others may use, with its mode.
QStringList openToOthers(const QString& folder) {
    QStringList open;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    for (QString path = folder; !path.isEmpty(); path = entries.hasNext() ? entries.next() : QString())
        if (!QFileInfo(path).isSymLink() && (modeOf(path) & 077) != 0)
            open << QStringLiteral("%1 %2").arg(path).arg(modeOf(path), 4, 8, QLatin1Char('0'));
    return open;
}

// Reads the file as the unprivileged account nobody: what any other user of the machine could do.
bool nobodyCanRead(const QString& path) {
    QProcess cat;
    cat.start(QStringLiteral("runuser"), {"-u", "nobody", "--", "cat", path});
    return cat.waitForFinished(10000) && cat.exitStatus() == QProcess::NormalExit && cat.exitCode() == 0;
}

// A root other accounts may pass through, as a home folder is: only the modes inside it decide.
class OpenRoot {
public:
    OpenRoot() {
        QFile::setPermissions(dir_.path(), QFile::permissions(dir_.path()) | QFileDevice::ExeOther);
    }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// The umask a shell usually leaves, so that only the program's own modes keep the files private.
class SharingUmask {
public:
    SharingUmask() : saved_(::umask(022)) {}
    ~SharingUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

void writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

// A package's layout in a folder of its own: korvane-initdb in bin/, the INI templates in share/korvane/.
class UnpackedPrefix {
public:
    UnpackedPrefix() {
        const QDir root(dir_.path());
        root.mkpath(QStringLiteral("prefix/bin"));
        root.mkpath(QStringLiteral("prefix/share/korvane"));
        root.mkpath(QStringLiteral("home"));
        QFile::copy(QStringLiteral(INITDB_PROGRAM), program());
        QFile::setPermissions(program(), QFile::permissions(program()) | QFileDevice::ExeOwner);
        for (const QString& name : ShippedIni)
            QFile::copy(QDir(shippedDir()).filePath(name), root.filePath("prefix/share/korvane/" + name));
    }
    QString program() const { return dir_.filePath(QStringLiteral("prefix/bin/korvane-initdb")); }
    QString path(const QString& relative) const { return dir_.filePath(relative); }

    // Runs the copied tool as a user whose home is home/; extra variables set or, when empty, unset.
    int run(const QMap<QString, QString>& environment, QString* output) const {
        const SharingUmask umask;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", path("home"));
        for (const char* name : {"KORVANE_HOME", "XDG_DATA_HOME"})
            env.remove(name);
        for (auto it = environment.begin(); it != environment.end(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program(), {});
        if (!process.waitForFinished(30000))
            return -1;
        *output = QString::fromUtf8(process.readAll());
        return process.exitCode();
    }

private:
    QTemporaryDir dir_;
};

struct ToolRun {
    int exitCode;
    QString output;
};

// The build's korvane-initdb on an application directory.
ToolRun initdb(const QString& folder) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(INITDB_PROGRAM), {folder});
    if (!process.waitForFinished(30000))
        return {-1, QString()};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

}  // namespace

class TestDataFolder : public QObject {
    Q_OBJECT
private slots:
    void userDataFolderFollowsXdg() {
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", "/srv/shop/data");
        QCOMPARE(UserDataFolder(), QString("/srv/shop/data/Korvane"));
        // Only an absolute path counts.
        qputenv("XDG_DATA_HOME", "relative/data");
        QCOMPARE(UserDataFolder(), QDir::home().filePath(".local/share/Korvane"));
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(UserDataFolder(), QDir::home().filePath(".local/share/Korvane"));
        qputenv("XDG_DATA_HOME", saved);
    }

    void aBuildTreeHasNoTemplatesAndKeepsItsFolder() {
        // Tests run from the build tree, where the INI files lie beside the programs.
        QVERIFY(TemplateDirectory().isEmpty());
        QCOMPARE(ProgramLibraryDirectory(), QCoreApplication::applicationDirPath());
        QTemporaryDir folder;
        QString error;
        QCOMPARE(datafolder::Prepare(folder.filePath("app"), QString(), &error),
                 datafolder::Outcome::AlreadyReady);
        QVERIFY(!QFileInfo::exists(folder.filePath("app")));
    }

    void theFirstStartFillsTheFolderOnce() {
        QTemporaryDir root;
        const QString folder = root.filePath("deep/Korvane");
        QString error;
        QCOMPARE(datafolder::Prepare(folder, shippedDir(), &error), datafolder::Outcome::Created);
        QCOMPARE(iniFilesIn(folder), (QStringList{"DictParam.ini", "Display.ini", "Korvane.ini", "Packet.ini",
                                                  "odbc.ini", "odbcinst.ini"}));
        for (const QString& name : ShippedIni)
            QVERIFY2(sameBytes(QDir(shippedDir()).filePath(name), QDir(folder).filePath(name)),
                     qPrintable(name));
        QVERIFY2(backup::IsWholeShopDatabase(QDir(folder).filePath("data/water.db"), &error),
                 qPrintable(error));
        QVERIFY(datafolder::CreatedMessage(folder).contains(folder));

        // Later starts leave the folder as the operator keeps it: a removed INI file stays removed.
        QVERIFY(QFile::remove(QDir(folder).filePath("Display.ini")));
        QCOMPARE(datafolder::Prepare(folder, shippedDir(), &error), datafolder::Outcome::AlreadyReady);
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath("Display.ini")));
    }

    // The customers, the accounts' passwords and the database are the user's alone: the folder is 0700
    // and every file in it 0600, the daily copies too, whatever umask the program was started with.
    void theFolderAndItsFilesAreTheUsersAlone() {
        const SharingUmask umask;
        OpenRoot root;
        const QString folder = root.filePath("home/Korvane");
        QString error;
        QCOMPARE(datafolder::Prepare(folder, shippedDir(), &error), datafolder::Outcome::Created);
        const QString copy = QDir(folder).filePath("backup/water-2026-12-12.db");
        // Made as the daily backup makes it; the copy written into it is what is checked.
        QVERIFY(QDir().mkdir(QFileInfo(copy).absolutePath(),
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY2(backup::WriteCheckedCopy(QDir(folder).filePath("data/water.db"), copy, &error),
                 qPrintable(error));
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(QDir(folder).filePath("data/water.db")), mode_t(0600));
        QCOMPARE(modeOf(QDir(folder).filePath("Korvane.ini")), mode_t(0600));
        QCOMPARE(modeOf(QDir(folder).filePath("odbc.ini")), mode_t(0600));
        QCOMPARE(modeOf(copy), mode_t(0600));
        QCOMPARE(openToOthers(folder), QStringList());

        if (::geteuid() != 0)
            QSKIP("reading as another account needs root (runuser -u nobody); the modes were checked");
        // The check itself can tell: a shared file beside the folder is readable to nobody.
        writeFile(root.filePath("home/shared.txt"), "x",
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        QVERIFY(nobodyCanRead(root.filePath("home/shared.txt")));
        for (const char* name : {"data/water.db", "Korvane.ini", "odbc.ini", "backup/water-2026-12-12.db"})
            QVERIFY2(!nobodyCanRead(QDir(folder).filePath(name)), name);
    }

    // A folder an older version left open to every account is closed at start-up, once, with a note
    // for the status bar; a link in it is neither followed nor changed.
    void anOpenFolderIsMadePrivateOnce() {
        OpenRoot root;
        const QString folder = root.filePath("Korvane");
        const auto shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther;
        writeFile(QDir(folder).filePath("Korvane.ini"), "[LogonInfo]\r\n", shared);
        writeFile(QDir(folder).filePath("data/water.db"), "db", shared);
        writeFile(QDir(folder).filePath("backup/water-2026-12-01.db"), "copy", shared);
        writeFile(root.filePath("elsewhere.txt"), "not ours", shared);
        QVERIFY(QFile::link(root.filePath("elsewhere.txt"), QDir(folder).filePath("link.txt")));
        const auto sharedFolder =
            shared | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        for (const QString& dir : {folder, QDir(folder).filePath("data"), QDir(folder).filePath("backup")})
            QVERIFY(QFile::setPermissions(dir, sharedFolder));
        QCOMPARE(openToOthers(folder).size(), 6);

        // A build tree keeps its folder as it is.
        QCOMPARE(datafolder::MakePrivate(folder, QString()), QString());
        QCOMPARE(openToOthers(folder).size(), 6);

        const QString note = datafolder::MakePrivate(folder, shippedDir());
        QVERIFY2(note.contains(folder) && note.contains(QStringLiteral("只有本用户能读写")),
                 qPrintable(note));
        QCOMPARE(openToOthers(folder), QStringList());
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(QDir(folder).filePath("data/water.db")), mode_t(0600));
        QCOMPARE(modeOf(root.filePath("elsewhere.txt")), mode_t(0644));
        QCOMPARE(datafolder::MakePrivate(folder, shippedDir()), QString());
    }

    // The program and korvane-initdb set this before anything is created: the engine's journal and WAL
    // and every file written later follow it.
    void newFilesAreTheOwnersAlone() {
        const SharingUmask umask;
        QTemporaryDir dir;
        privatefiles::RestrictNewFilesToOwner();
        QVERIFY(QDir().mkpath(dir.filePath("made")));
        QFile later(dir.filePath("made/later.txt"));
        QVERIFY(later.open(QIODevice::WriteOnly));
        later.close();
        QCOMPARE(modeOf(dir.filePath("made")), mode_t(0700));
        QCOMPARE(modeOf(later.fileName()), mode_t(0600));
    }

    // The first box of a new folder is titled with the program's caption, and tells how to log on.
    void theFirstStartSaysWhereAndHowToLogOn() {
        QTemporaryDir root;
        const QString folder = root.filePath("Korvane");
        const QByteArray savedHome = qgetenv("KORVANE_HOME");
        qputenv("KORVANE_HOME", QFile::encodeName(folder));
        SetApplicationTitle(QString());
        ScriptedMessagesGuard msgs;
        QString printed, error;
        QTextStream out(&printed);
        const datafolder::Outcome outcome = datafolder::PrepareAtStart(folder, shippedDir(), out, &error);
        qputenv("KORVANE_HOME", savedHome);
        QCOMPARE(outcome, datafolder::Outcome::Created);
        QCOMPARE(msgs->shown.size(), size_t(1));
        QCOMPARE(msgs->shown[0].title, QString("Korvane送水管理系统"));
        QCOMPARE(msgs->shown[0].text, datafolder::CreatedMessage(folder));
        QVERIFY2(msgs->shown[0].text.contains(QStringLiteral("用户admin，密码admin")),
                 qPrintable(msgs->shown[0].text));
        QVERIFY(printed.contains(folder));
    }

    // A file without the shop's tables counts as no database: kept aside, and a new one made. A database
    // of the shop is never touched.
    void initdbKeepsAnUnusableFileAsideAndRefusesAShopDatabase_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("asidePattern");
        QTest::newRow("empty file") << QByteArray() << "water.db.empty-*";
        QTest::newRow("text") << QByteArray("Customers\n1;Wang\n") << "water.db.unusable-*";
    }
    void initdbKeepsAnUnusableFileAsideAndRefusesAShopDatabase() {
        QFETCH(QByteArray, content);
        QFETCH(QString, asidePattern);
        QTemporaryDir folder;
        QDir().mkpath(folder.filePath("data"));
        QFile planted(folder.filePath("data/water.db"));
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write(content);
        planted.close();

        ToolRun run = initdb(folder.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        const QStringList aside = QDir(folder.filePath("data")).entryList({asidePattern}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(folder.filePath("data/" + aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        QString error;
        QVERIFY2(backup::IsWholeShopDatabase(folder.filePath("data/water.db"), &error), qPrintable(error));
        QVERIFY2(run.output.contains(aside.first()) &&
                     run.output.contains(QStringLiteral("已建立数据库") + folder.filePath("data/water.db")) &&
                     run.output.contains(QStringLiteral("用户admin，密码admin")),
                 qPrintable(run.output));

        run = initdb(folder.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("已经存在，是本店的数据库。数据库没有改动。")),
                 qPrintable(run.output));
        QCOMPARE(QDir(folder.filePath("data")).entryList({"water.db.*"}, QDir::Files), aside);
    }

    void aFirstStartCutShortIsCompleted() {
        QTemporaryDir folder;
        QFile own(folder.filePath("Korvane.ini"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("[SysInfo]\r\nCaption=Own\r\n");
        own.close();
        QString error;
        QCOMPARE(datafolder::Prepare(folder.path(), shippedDir(), &error), datafolder::Outcome::Created);
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("[SysInfo]\r\nCaption=Own\r\n"));
        QCOMPARE(iniFilesIn(folder.path()).size(), 6);
    }

    void aFolderThatCannotBeMadeIsReported() {
        QTemporaryDir root;
        QFile blocker(root.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QCOMPARE(datafolder::Prepare(root.filePath("file/Korvane"), shippedDir(), &error),
                 datafolder::Outcome::Failed);
        QVERIFY2(error.contains(root.filePath("file/Korvane")), qPrintable(error));
    }

    // The installed layout is recognised from the executable's own place, so an unpacked copy works.
    void anInstalledCopyWritesIntoTheUsersFolder_data() {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expectedFolder");
        QTest::newRow("home") << ""
                              << ""
                              << "home/.local/share/Korvane";
        QTest::newRow("XDG_DATA_HOME") << "XDG_DATA_HOME"
                                       << "xdg"
                                       << "xdg/Korvane";
        QTest::newRow("KORVANE_HOME") << "KORVANE_HOME"
                                      << "shop"
                                      << "shop";
    }
    void anInstalledCopyWritesIntoTheUsersFolder() {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QString, expectedFolder);
        UnpackedPrefix prefix;
        QMap<QString, QString> environment;
        if (!variable.isEmpty())
            environment.insert(variable, prefix.path(value));
        QString output;
        QCOMPARE(prefix.run(environment, &output), 0);
        const QString folder = prefix.path(expectedFolder);
        QVERIFY2(output.contains(QDir(folder).filePath("data/water.db")), qPrintable(output));
        QCOMPARE(iniFilesIn(folder).size(), 6);
        QString error;
        QVERIFY2(backup::IsWholeShopDatabase(QDir(folder).filePath("data/water.db"), &error),
                 qPrintable(error));
        // The tool keeps the folder private whatever umask it was started with.
        QCOMPARE(openToOthers(folder), QStringList());
        // Nothing is written under the prefix.
        QCOMPARE(QDir(prefix.path("prefix/bin")).entryList(QDir::Files), QStringList{"korvane-initdb"});
    }
};

QTEST_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
