// The About box.
#include "app/AboutForm.h"

#include "app/logic/AppMessages.h"
#include "gcl/rtl/SysInfo.h"

namespace qelvo {

// Builds the About dialog in code: a bold name label, a version label filled in when the box
// shows, an underlined label that opens the support mail link when clicked, and an OK button that
// closes the box with mrOk. The controls are placed at fixed sizes, and the whole form is scaled
// to the screen once all of them exist.
GCL_IMPLEMENT_CLASS(TAboutF)

TAboutF::TAboutF(gcl::TComponent* AOwner) : TForm(AOwner, 0) {
    SetName("AboutF");
    SetCaption("About Qelvo");
    SetBorderStyle(gcl::bsDialog);
    SetPosition(gcl::poMainFormCenter);
    SetClientSize(300, 150);

    NameLabel = gcl::TLabel::Create(this);
    NameLabel->SetParent(this);
    NameLabel->SetBounds(20, 16, 260, 24);
    NameLabel->GetFont()->SetName("Arial");
    NameLabel->GetFont()->SetSize(14);
    NameLabel->GetFont()->SetStyle(gcl::TFontStyles{gcl::fsBold});
    NameLabel->SetCaption("Qelvo");

    VersionLabel = gcl::TLabel::Create(this);
    VersionLabel->SetParent(this);
    VersionLabel->SetBounds(20, 46, 260, 16);

    MailLabel = gcl::TLabel::Create(this);
    MailLabel->SetParent(this);
    MailLabel->SetBounds(20, 72, 260, 16);
    // A link's blue where it reads on the dialog's face, else the system's
    // own link colour (a dark or high-contrast scheme).
    MailLabel->GetFont()->SetColor(gcl::ReadableOn(gcl::clBlue, gcl::clBtnFace, gcl::clHotLight));
    MailLabel->GetFont()->SetStyle(gcl::TFontStyles{gcl::fsUnderline});
    MailLabel->SetCursor(gcl::crHandPoint);
    // The label shows the link without its first seven characters; a click still hands the whole
    // link to the shell.
    MailLabel->SetCaption(std::string(msg::SupportMailUrl).substr(7));
    MailLabel->OnClick = gcl::TNotifyEvent(this, &TAboutF::MailLabelClick);

    OkButton = gcl::TButton::Create(this);
    OkButton->SetParent(this);
    OkButton->SetBounds(112, 108, 75, 25);
    OkButton->SetCaption("OK");
    // Default and Cancel both set, so Enter and Esc each press OK.
    OkButton->SetDefault(true);
    OkButton->SetCancel(true);
    OkButton->SetModalResult(gcl::mrOk);

    OnShow = gcl::TNotifyEvent(this, &TAboutF::FormShow);
    // Scaling comes last so that it reaches every control made above.
    gcl::ScaleToScreen(this);
}

// The version text is set each time the box shows, not at construction.
void TAboutF::FormShow(gcl::TObject*) { VersionLabel->SetCaption(msg::AboutVersion); }

void TAboutF::MailLabelClick(gcl::TObject*) { gcl::Shell->Open(msg::SupportMailUrl); }

} // namespace qelvo
