/*
 * Holds the dialog that edits one tag of a document's list as XML, and the function that opens it.
 * The constructor takes the row's shared wrapper and keeps a copy of it, together with the UTF-8
 * bytes of the opening text. Toolbar and shortcut actions carry a command id in their data and all
 * go through RunCommand, which runs the command guarded and then refreshes the toolbar's enabled
 * states. Play and OK write into the wrapper in place, while Cancel and an unchanged OK copy the
 * opening state back. EditSingleTag then records any edit as an undoable list command.
 */
#include "SingleTagEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Appearance.h"
#include "Catalogue.h"
#include "CommandGuard.h"
#include "CommandTable.h"
#include "Dialogs.h"
#include "EditorUtils.h"
#include "FileCommands.h"
#include "ListCommands.h"
#include "ListViewController.h"
#include "PlainText.h"
#include "Prompts.h"
#include "SwfFormatFactory.h"
#include "TemplateText.h"
#include "TextEditorView.h"
#include "Workers.h"
#include "XmlCheck.h"
#include "XmlTextEditor.h"

namespace qorv::app {

namespace {

// One toolbar command: its label, used as text, tooltip and accessible name, and the name of its
// themed icon.
struct ToolInfo {
    int id;
    const char* text;
    const char* icon;
};

// Every non-zero command of kTagEditorToolbar needs an entry here, because CreateToolBar reads
// FindTool's result without a null check.
constexpr ToolInfo kTools[] = {
    {kCommandCut, "Cut", "edit-cut"},           {kCommandCopy, "Copy", "edit-copy"},
    {kCommandPaste, "Paste", "edit-paste"},     {kCommandUndo, "Undo", "edit-undo"},
    {kCommandRedo, "Redo", "edit-redo"},        {kCommandFind, "Find", "edit-find"},
    {kCommandPlayMovie, "Play the movie", "media-playback-start"},
    {kCommandCheckXml, "Check the XML", "tools-check-spelling"},
};

// Linear search of the short table; returns null when the id has no entry.
const ToolInfo* FindTool(int id)
{
    for (const ToolInfo& tool : kTools)
        if (tool.id == id)
            return &tool;
    return nullptr;
}

// The dialog's own shortcuts; they act while the editor has the focus.
struct ShortcutInfo {
    const char* keys;
    int id;
};
// Keys are in Qt's portable text form, and ';' separates several sequences for one command, as
// with the two for Play.
constexpr ShortcutInfo kShortcuts[] = {
    {"Ctrl+Shift+T", kCmdInsertTagTemplate}, {"Ctrl+Shift+S", kCmdInsertStructTemplate},
    {"Ctrl+Shift+C", kCmdInsertActionTemplate}, {"Ctrl+Return;Ctrl+Enter", kCmdPlay},
    {"Ctrl+R", kCmdReplace}, {"Ctrl+Z", kCmdUndo}, {"Ctrl+X", kCmdCut}, {"Ctrl+C", kCmdCopy},
    {"Ctrl+V", kCmdPaste}, {"Ctrl+F", kCmdFind},
};

} // namespace

// original_ copies the row's wrapper here, which depends on wrapper_ being declared before it;
// at() throws for a row past the list before any widget exists.
SingleTagEditorDialog::SingleTagEditorDialog(std::shared_ptr<Document> document, int row, const QString& initialText,
                                             QWidget* parent)
    : QDialog(parent), document_(std::move(document)), row_(row), wrapper_(document_->tags.at(size_t(row))),
      original_(*wrapper_), initialText_(initialText.toUtf8())
{
    setObjectName(QStringLiteral("singleTagEditor"));
    setWindowTitle(QStringLiteral("Edit Tag"));
    setAccessibleName(windowTitle());
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    toolBar_ = new QToolBar;
    toolBar_->setObjectName(ControlObjectName(1030));
    toolBar_->setAccessibleName(QStringLiteral("Tag editor tools"));
    toolBar_->setIconSize(QSize(kTagEditorToolbarImageSize, kTagEditorToolbarImageSize));
    layout->addWidget(toolBar_);

    editor_ = new XmlTextEditor;
    editor_->setObjectName(ControlObjectName(1029));
    editor_->setAccessibleName(QStringLiteral("XML text of the tag"));
    layout->addWidget(editor_, 1);
    view_ = new TextEditorView(editor_, true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(ControlObjectName(1));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(ControlObjectName(2));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    // As commands: a press that comes while a progress dialog is up (Play) is refused.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { RunCommand(1); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { RunCommand(2); });
    layout->addWidget(buttons);

    CreateToolBar();
    NameToolBarParts(toolBar_);
    NameSizeGrips(this);
    // Toolbar actions and shortcuts both carry a command id and go to RunCommand.
    CreateShortcuts();

    editor_->ClearAll();
    editor_->AppendUtf8(initialText.toUtf8().toStdString());
    editor_->FinishLoading();
    // Connected after the text is loaded, so loading fires no refresh; the call below sets the
    // first states.
    connect(editor_, &XmlTextEditor::stateChanged, this, &SingleTagEditorDialog::UpdateToolBar);
    // Paste depends on the clipboard, so a clipboard change refreshes the toolbar too.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &SingleTagEditorDialog::UpdateToolBar);
    UpdateToolBar();

    resize(640, 420);
    setMinimumSize(320, 210);
    editor_->setFocus();
}

SingleTagEditorDialog::~SingleTagEditorDialog() = default;

QAction* SingleTagEditorDialog::ToolAction(int id) const
{
    // Separators carry no data and read as 0, which is never a tool id, since 0 marks a separator
    // in the layout.
    for (QAction* action : toolBar_->actions())
        if (action->data().toInt() == id)
            return action;
    return nullptr;
}

void SingleTagEditorDialog::CreateToolBar()
{
    for (const ToolbarButton& button : kTagEditorToolbar) {
        if (button.command == 0) {
            toolBar_->addSeparator();
            continue;
        }
        const ToolInfo* tool = FindTool(button.command);
        const QString text = QString::fromLatin1(tool->text);
        QAction* action = toolBar_->addAction(ThemedIcon(QString::fromLatin1(tool->icon)), text);
        action->setObjectName(QStringLiteral("tool%1").arg(button.command));
        action->setData(button.command);
        action->setToolTip(text);
        const int id = button.command;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        // The tool button that Qt made for the action, when there is one, gets its own object name
        // and accessible name.
        if (QWidget* widget = toolBar_->widgetForAction(action)) {
            widget->setObjectName(QStringLiteral("toolbar%1").arg(id));
            widget->setAccessibleName(text);
        }
    }
}

void SingleTagEditorDialog::CreateShortcuts()
{
    for (const ShortcutInfo& info : kShortcuts) {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("shortcut%1").arg(info.id));
        action->setData(info.id);
        QList<QKeySequence> keys;
        // "Ctrl+Return;Ctrl+Enter" gives two sequences, both bound to the one Play action.
        for (const QString& key : QString::fromLatin1(info.keys).split(u';'))
            keys << QKeySequence(key, QKeySequence::PortableText);
        action->setShortcuts(keys);
        // The keys work only while the focus is inside the dialog, and each action goes live once
        // it is added to the dialog.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        const int id = info.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        addAction(action);
    }
}

void SingleTagEditorDialog::UpdateToolBar()
{
    const bool hasSelection = editor_->HasSelectedText();
    const bool hasText = editor_->LengthUtf8() > 0;
    // Cut and copy need a selection; find, play and check need some text.
    const std::pair<int, bool> states[] = {
        {kCommandCut, hasSelection},
        {kCommandCopy, hasSelection},
        {kCommandPaste, editor_->CanPasteText()},
        {kCommandRedo, editor_->CanRedoEdit()},
        {kCommandUndo, editor_->CanUndoEdit()},
        {kCommandFind, hasText},
        {kCommandPlayMovie, hasText},
        {kCommandCheckXml, hasText},
    };
    // Ids that have no toolbar action are skipped.
    for (const auto& [id, enabled] : states)
        if (QAction* action = ToolAction(id))
            action->setEnabled(enabled);
}

void SingleTagEditorDialog::RunCommand(int id)
{
    // Each command runs inside RunGuarded, and the toolbar is refreshed afterwards whatever the
    // command did, since an edit, an undo or a template changes what is enabled.
    RunGuarded(this, [this, id] {
        switch (id) {
        // 1 and 2 are OK and Cancel, the ids that the dialog's buttons send.
        case 1: accept(); break;
        case 2: reject(); break;
        case kCmdCheckXml: CheckText(true); break;
        case kCmdPlay: Play(); break;
        case kCmdInsertTagTemplate: view_->InsertTemplate(kTemplateTag); break;
        case kCmdInsertStructTemplate: view_->InsertTemplate(kTemplateStruct); break;
        case kCmdInsertActionTemplate: view_->InsertTemplate(kTemplateAction); break;
        // The editor view handles the rest: cut, copy, paste, undo, find and replace.
        default: view_->HandleCommand(id); break;
        }
    });
    UpdateToolBar();
}

bool SingleTagEditorDialog::ApplyText()
{
    const std::vector<char> text = editor_->TextUtf8();
    // The vector's last byte is left out, as everywhere TextUtf8 is read in this dialog.
    return wrapper_->SetXml(QString::fromUtf8(text.data(), qsizetype(text.size()) - 1));
}

bool SingleTagEditorDialog::CheckText(bool showSuccess)
{
    std::vector<char> text = editor_->TextUtf8();
    XmlErrorInfo error;
    const UiResources* resources = UiResources::Instance();
    if (CheckXmlTextUtf8(text.data(), text.size() - 1, error)) {
        if (showSuccess)
            UserPrompts().Prompt(PromptKind::Information, resources->GetString(kStrXmlCorrect),
                                 resources->GetString(kStrXmlCorrectCaption));
        return true;
    }
    // The error's line is selected before the message shows.
    view_->SelectLine(error.line);
    ShowXmlError(error.line, QString::fromStdString(error.message));
    return false;
}

bool SingleTagEditorDialog::Play()
{
    if (!CheckText(false))
        return false;
    // The wrapper as it was before ApplyText; it is copied back only when PlayDocument throws, and
    // the exception then goes on to RunGuarded.
    const SwfTagWrapper before = *wrapper_;
    if (!ApplyText())
        return false;
    try {
        return PlayDocument(*document_);
    } catch (...) {
        *wrapper_ = before; // a play that fails leaves the document as it was
        throw;
    }
}

void SingleTagEditorDialog::accept()
{
    // The text of the opening: the tag of the opening, not an equal one read back from it
    // (which would count as an edit), also after a Play had put an edit in.
    const std::vector<char> text = editor_->TextUtf8();
    // Compared byte for byte with the opening text, so even one added space counts as a change and
    // goes through the check.
    if (QByteArrayView(text.data(), qsizetype(text.size()) - 1) == QByteArrayView(initialText_)) {
        *wrapper_ = original_;
        // original_ was copied back just above, so the row holds its opening tag object and
        // Edited() reads false.
        QDialog::accept();
        return;
    }
    // A text that passes the check but reads as no tag keeps the dialog open.
    RunGuarded(this, [this] {
        // A failed check has already shown its error and selected the line.
        if (CheckText(false) && ApplyText())
            QDialog::accept();
    });
}

void SingleTagEditorDialog::reject()
{
    *wrapper_ = original_;
    QDialog::reject();
}

bool EditSingleTag(QWidget* parent, const std::shared_ptr<Document>& document, int row, ListViewController* list)
{
    // A null document or a row out of range returns false with no message.
    if (!document || row < 0 || size_t(row) >= document->tags.size())
        return false;
    const std::shared_ptr<SwfTagWrapper>& wrapper = document->tags[size_t(row)];
    QString text, error;
    // error may stay empty; in that case the generic unexpected-error string is shown.
    if (!wrapper || !wrapper->GetTag() || !TryTagToXmlText(*wrapper->GetTag(), text, &error)) {
        const UiResources* resources = UiResources::Instance();
        UserPrompts().Prompt(PromptKind::Warning,
                             error.isEmpty() ? resources->GetString(kStrUnexpectedError) : error,
                             resources->GetString(kStrWarningCaption));
        return false;
    }
    // The dialog edits this same object, so after exec it holds the row's final state.
    const std::shared_ptr<SwfTagWrapper> edited = wrapper; // the row's wrapper, edited in place
    SingleTagEditorDialog dialog(document, row, text, parent);
    // The result of exec is unused: Edited() alone decides whether anything is recorded.
    dialog.exec();
    if (list && dialog.Edited())
        list->Execute(std::make_unique<guicommand::documentviewlist::EditTagCmd>(*document, row, edited,
                                                                                 dialog.Original(), *edited));
    return true;
}

} // namespace qorv::app
