/*
 * Starts the program in a fixed order. It restricts new files, loads translations and claims the
 * single instance; if another instance holds it, that one is asked to come forward and this start
 * ends. It then binds the telephone and print libraries, prepares the data folder, takes the
 * folder lock, ensures the shop database and connects the data module. Only then are the forms
 * built and the event loop run. Each failure before the forms exist ends main, with 1 after an
 * error is printed and shown, and with 0 when EnsureShopDatabase or ConnectAtStart declines.
 */
#include <QGuiApplication>
#include <QLockFile>
#include <QScreen>
#include <QTextStream>

#include "callerid/telephonelibraries.h"
#include "config/appdir.h"
#include "customers/tshowinfoform.h"
#include "data/dmwater.h"
#include "mainform/tmainform.h"
#include "privatefiles.h"
#include "sales/tprintordersform.h"
#include "startup/connectatstart.h"
#include "startup/datafolder.h"
#include "startup/korvaneapplication.h"
#include "startup/shopdatabase.h"
#include "startup/singleinstance.h"
#include "startup/translations.h"
#include "ui/grid/databaseform.h"
#include "ui/messageservice.h"
#include "ui/printlibrary.h"

int main(int argc, char* argv[]) {
    // Runs first, before the application object and any file the start writes.
    privatefiles::RestrictNewFilesToOwner();
    KorvaneApplication app(argc, argv);
    QTextStream out(stdout);
    LoadChineseTranslations(app);

    SingleInstanceGuard instance(SingleInstanceGuard::programInstanceName());
    if (!instance.claim()) {
        const bool answered = instance.askRunningInstanceToShow();
        out << (answered ? "Korvane: already running; the running instance was asked to come to the front.\n"
                         : "Korvane: already running, but the running instance did not answer.\n");
        // A start that found the program running exits with 0 when the running instance answered,
        // and with 1 when it did not.
        return answered ? 0 : 1;
    }
    out << "Korvane: started; a later start hands over to this instance.\n";
    out.flush();

    QString failure;
    const QString libraryDir = ProgramLibraryDirectory();
    // || short-circuits: the print library is bound only when the telephone libraries were, and
    // failure holds the reason from whichever one failed.
    if (!BindTelephoneLibraries(libraryDir, &failure) || !BindPrintLibrary(libraryDir, &failure)) {
        out << "Korvane: " << failure << "\n";
        out.flush();
        ShowError(failure);
        return 1;
    }

    const QString appDir = ApplicationDirectory();
    if (datafolder::PrepareAtStart(appDir, TemplateDirectory(), out, &failure) ==
        datafolder::Outcome::Failed) {
        out << "Korvane: " << failure << "\n";
        out.flush();
        ShowError(failure);
        return 1;
    }
    const QString privacyNote = datafolder::MakePrivate(appDir, TemplateDirectory());
    // Held while the program runs: a restore of the database refuses meanwhile. A second instance
    // under another name in the same folder finds it taken and runs without it.
    QLockFile folderLock(datafolder::LockFilePath(appDir));
    // A stale time of 0 means an existing lock is never taken over because of its age. tryLock(0)
    // does not wait, and its result is ignored, so the start goes on with or without the lock.
    folderLock.setStaleLockTime(0);
    folderLock.tryLock(0);
    if (!EnsureShopDatabase())
        return 0;

    TDMWater dataModule;
    SetDataModule(&dataModule);
    if (!ConnectAtStart(dataModule))
        return 0;
    TMainForm mainForm;
    mainForm.SetStartupNote(privacyNote);
    TShowInfoForm showInfoForm;
    SetShowInfoForm(&showInfoForm);
    // Never shown or filled; its layout file is written at exit like any grid window's.
    TDataBaseForm1 dataBaseForm1;
    TPrintOrdersForm printOrdersForm;
    // The lambda captures out and mainForm by reference; both are locals of main and outlive the
    // event loop.
    QObject::connect(&instance, &SingleInstanceGuard::showRequested, &mainForm, [&] {
        out << "Korvane: another start asked this instance to come to the front.\n";
        out.flush();
        mainForm.RestoreFromTray();
    });
    // Without a window manager maximizing does nothing: start at the screen's size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        mainForm.setGeometry(screen->availableGeometry());
    mainForm.showMaximized();
    return app.exec();
}
