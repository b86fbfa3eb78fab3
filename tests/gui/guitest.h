#pragma once
// Shared set-up of the window tests: a QApplication on the offscreen platform, the scripted
// desktop, and a main window started on the delivered data files.

#include "platform/scripted_platform.h"
#include "shell/documentfiles.h"
#include "shell/mainwindow.h"
#include "texts/texts.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace ped::test {

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A main window started as the program starts it (single-instance test, folders, state).
    std::unique_ptr<MainWindow> startMainWindow();
    // New document through the choice dialog, answered with `type`.
    AnalysisWindow *newDocument(MainWindow &form, int type);
    // Answers the next modal dialog (the choice dialog) once it is shown.
    void answerNextDialog(std::function<void(QWidget *)> answer);

    ScriptedPlatform *script = nullptr;
    QTemporaryDir work;
    Language savedLanguage = Language::Chinese;
};

// The child of `parent` named `name` of type T; a failure of the calling test when there is none,
// so a renamed or missing control is reported by its name rather than as a null pointer.
template <class T> T *child(const QObject &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no " << name << " in " << parent.objectName().toStdString();
    return found;
}

// The events of the scripted platform as a readable list, for failure messages.
std::string describe(const ScriptedPlatform &script);

} // namespace ped::test
