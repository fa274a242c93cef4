/*
 * Binds the caller-ID functions from two shared libraries into one process-wide table, which
 * TelLibs hands out read-only. The table is replaced only when both libraries open and all six
 * functions bind; a failure leaves whatever was bound before, which is all null at start.
 */
#include "callerid/telephonelibraries.h"

#include "startup/sharedlibrary.h"

namespace {

TelephoneLibraries& bound() {
    // Function-local static: created on first use, and shared by TelLibs and
    // BindTelephoneLibraries.
    static TelephoneLibraries libraries;
    return libraries;
}

}  // namespace

const TelephoneLibraries& TelLibs() {
    return bound();
}

bool BindTelephoneLibraries(const QString& directory, QString* failure) {
    const QString halvicName = QStringLiteral("libHalvic.so");
    const QString ostrelName = QStringLiteral("libOstrel.so");
    // The handles stay open for the whole run: the libraries' threads end with the process.
    void* halvic = OpenProgramLibrary(directory, halvicName, failure);
    if (!halvic)
        return false;
    void* ostrel = OpenProgramLibrary(directory, ostrelName, failure);
    if (!ostrel)
        return false;
    // Binding fills a local copy, so a function that fails half-way never leaves a partly filled
    // table behind.
    TelephoneLibraries libraries;
    const bool complete =
        BindLibraryFunction(halvic, halvicName, "Setup_Tel", &libraries.Setup_Tel, failure) &&
        BindLibraryFunction(halvic, halvicName, "Begin_Tel", &libraries.Begin_Tel, failure) &&
        BindLibraryFunction(halvic, halvicName, "GetNumber_Tel", &libraries.GetNumber_Tel, failure) &&
        BindLibraryFunction(halvic, halvicName, "End_Tel", &libraries.End_Tel, failure) &&
        BindLibraryFunction(ostrel, ostrelName, "SetConfig_USB", &libraries.SetConfig_USB, failure) &&
        BindLibraryFunction(ostrel, ostrelName, "GetKHTState", &libraries.GetKHTState, failure);
    if (!complete)
        return false;
    // The single point where the shared table changes.
    bound() = libraries;
    return true;
}
