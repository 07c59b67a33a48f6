#pragma once

#include <QString>
#include <QStringList>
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

// HOME (the user's home folder) pointed at another folder while the object lives.
class ScopedHome {
public:
    explicit ScopedHome(const QString& folder);
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    QByteArray previous_;
};

// Fixture base: each test runs with its own program folder.
class ProgramFolderTest : public ::testing::Test {
protected:
    TempProgramFolder home;
};

QString sourceDir(); // the repository root, for test data
QString binDir();    // the build's program folder with the generated files
// Every path below the folders, sorted; links are listed as names and not followed (what a copy that
// must write nothing would change).
QStringList EntriesBelow(const QStringList& folders);

// A file as the build generates it (the shipped databases), before any program has used it.
QString GeneratedFile(const QString& name);

} // namespace testsupport
