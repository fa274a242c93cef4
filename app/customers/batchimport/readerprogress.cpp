/*
 * Builds the ReaderWait the import hands to OpenWorkbook. It shows a busy dialog whose cancel
 * button stops the reader job, and runs a local event loop until the job emits finished.
 * Afterwards the flag records whether the job ended cancelled.
 */
#include "customers/batchimport/readerprogress.h"

#include <QEventLoop>
#include <QProgressDialog>

#include "customers/batchimport/xlsreadjob.h"
#include "ui/messageservice.h"

ReaderWait ReaderProgressWait(bool* cancelled) {
    *cancelled = false;
    return [cancelled](XlsReadJob& job) {
        // A job that has already ended has emitted finished, so the loop below would never quit.
        if (job.state() != XlsReadJob::State::Running)
            return;
        // Without a parent: the import has disabled the operator's window, and with it its children.
        QProgressDialog dialog(QStringLiteral("正在读取工作簿，请稍候……"), QStringLiteral("取消"), 0, 0);
        dialog.setObjectName(QStringLiteral("ReaderProgress"));
        dialog.setWindowTitle(ApplicationTitle());
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        QEventLoop loop;
        QObject::connect(&job, &XlsReadJob::finished, &loop, &QEventLoop::quit);
        QObject::connect(&dialog, &QProgressDialog::canceled, &job, &XlsReadJob::cancel);
        dialog.show();
        loop.exec();
        *cancelled = job.state() == XlsReadJob::State::Cancelled;
    };
}
