#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {

// A fresh, empty program folder for one test; VELOR_HOME points at it while the object lives.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    QString path() const;                        // without a trailing "/"
    QString filePath(const QString& name) const; // path() + "/" + name
    // Copies a file from the source tree's data/ folder (or from the build's bin folder when
    // it is generated there) into the program folder.
    bool installShipped(const QString& name) const;

private:
    QTemporaryDir dir_;
    QByteArray previousHome_;
    bool hadHome_ = false;
};

// Fixture base: each test runs with its own program folder.
class ProgramFolderTest : public ::testing::Test {
protected:
    TempProgramFolder home;
};

QString sourceDir(); // the repository root, for test data
QString binDir();    // the build's program folder with the generated files
// A file as the build generates it (the shipped databases), before any program has used it.
QString GeneratedFile(const QString& name);

} // namespace testsupport
