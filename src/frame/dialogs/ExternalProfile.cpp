#include "frame/dialogs/ExternalProfile.h"

#include "base/program/AppTexts.h"
#include "base/program/FrameState.h"
#include "coursedata/course/AppMessageBox.h"
#include "coursedata/course/TextIF.h"
#include "frame/dialogs/ExternalLoginDialog.h"
#include "frame/dialogs/ProfileOpenDialog.h"
#include "platform/core/Paths.h"
#include "platform/gui/MessageDialog.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

#include <optional>

namespace {

bool LogIn(TZippedProfile& profile)
{
    for (;;) {
        TExternalLoginDialog dialog(profile.UserName(), false);
        KeepAboveActiveWindow(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (profile.Accepts(dialog.Login()))
            return true;
        ShowAppMessageBox(GetAppText(AppMsgWrongCredentials), MessageIcon::Error);
    }
}

// Empty when the learner cancels.
std::optional<TLogin> AskForNewLogin(const QString& userName)
{
    TExternalLoginDialog dialog(userName, true);
    KeepAboveActiveWindow(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Login();
}

// The toolkit's own dialog sizes its size, type and date columns for short texts and cuts a zip file's type and
// date: here they take the width of their texts and the name column the rest. A desktop's own dialog has no list.
void ShowDetailsInFull(QFileDialog& dialog)
{
    auto* details = dialog.findChild<QTreeView*>();
    if (!details)
        return;
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

// Empty when the learner cancels the login or the choice of the file.
QString AskForLoginAndFileName(TZippedProfile& profile)
{
    const std::optional<TLogin> login = AskForNewLogin(profile.UserName());
    if (!login)
        return {};
    profile.SetLogin(*login);

    const QString& folder = FrameState().ProfileDir;
    QFileDialog dialog(nullptr, "SagiPlan", folder.isEmpty() ? ExtractFilePath(profile.Path()) : ResolvePath(folder),
                       "Zipped Profile (*.zip)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("zip");
    dialog.selectFile(profile.ProposedFileName());
    ShowDetailsInFull(dialog);
    KeepAboveActiveWindow(dialog);
    while (dialog.exec() == QDialog::Accepted) {
        if (QString path = dialog.selectedFiles().value(0); profile.CanSaveAs(path))
            return path;
        ShowAppMessageBox(GetAppText(AppMsgCannotSaveProfile), MessageIcon::Error);
    }
    return {};
}

} // namespace

std::unique_ptr<TZippedProfile> OpenExternalProfile()
{
    TProfileOpenDialog dialog(FrameState().ProfileDir, FrameState().TemplateDir);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    auto profile = std::make_unique<TZippedProfile>(dialog.FileName());
    if (!profile->IsTemplate() && !LogIn(*profile))
        return nullptr;
    if (!profile->FitsCourse())
        throw Exception(GetAppText(AppMsgIncompatibleSagiPlan));
    return profile;
}

bool SaveExternalProfile(TZippedProfile& profile, TPlanSnapshot& plan)
{
    for (bool ask = profile.IsTemplate();; ask = true) {
        const QString path = ask ? AskForLoginAndFileName(profile) : profile.Path();
        if (path.isEmpty())
            return false;
        try {
            profile.SaveAs(path, plan);
            return true;
        } catch (const Exception& error) {
            ShowAppMessageBox(GetAppText(AppMsgCannotSaveProfile) + u'\n' + error.Message(), MessageIcon::Error);
        }
    }
}
