#pragma once

class QCoreApplication;

// Installs Qt's Chinese translations so that standard buttons read 是/否; false when they are missing.
bool LoadChineseTranslations(QCoreApplication& app);
