/*
 * A settings dialog for the pause between applications, the "exclude applied" option and the login
 * fields and display flags. The constructor builds the groups, connects three toggle boxes that
 * write their key to the settings file as soon as they change, and then loads every control from
 * ConfigSk. The "exclude applied" group is built only when ShowYsq is on, so m_ysqCheck can stay
 * null and each use checks it. All other values are saved only when OK is pressed: slotSureClick
 * stores each control with store and closes the dialog.
 */
#include "extras/CSoftSetDlg.h"

#include "config/ConfigSk.h"
#include "extras/SoftSetRules.h"
#include "ui/MessageDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Group titles are drawn green and bold through the dialog's style sheet.
const char kGroupStyle[] = "QGroupBox{color: rgb(0,128,0);font-weight:bold; }";

QGroupBox *boldGroup(const QString &title)
{
    // The group is created without a parent and is reparented when it is added to a layout.
    auto *group = new QGroupBox(title);
    QFont font = group->font();
    font.setBold(true);
    group->setFont(font);
    return group;
}

QCheckBox *checkBox(const QString &text, const char *name)
{
    auto *box = new QCheckBox(text);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLineEdit *lineEdit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Writes a toggled box's key to the file only; memory keeps the value the
// program started with, so the change acts at the next start.
void writeToggle(ConfigSk::Key key, int state)
{
    // When flagForState gives no value for a state, nothing is written.
    const std::optional<int> flag = soft_set::flagForState(state);
    if (!flag)
        return;
    ConfigSk::instance()->storeInFile(key, *flag);
}

} // namespace

CSoftSetDlg::CSoftSetDlg(QWidget *parent) : QDialog(parent)
{
    msg::setWindowBackground(this, 255, 255, 255);
    setWindowIcon(QIcon(QStringLiteral("icon/title/set.ico")));
    setWindowTitle(QStringLiteral("功能设置"));
    // Removes the title-bar help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setStyleSheet(QString::fromUtf8(kGroupStyle));

    auto *note =
        new QLabel(QStringLiteral("<font color='red' size=3><B>注意:配置生效请按确定按钮。</B></font>"));
    m_sureButton = new QPushButton(QStringLiteral("确定"));
    // OK has a fixed 75 by 25 size, and the stretches on both sides center it.
    msg::setDialogButtonStyle(m_sureButton, QSize(75, 25));
    connect(m_sureButton, &QPushButton::clicked, this, &CSoftSetDlg::slotSureClick);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_sureButton);
    buttonRow->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note, 0, Qt::AlignHCenter);
    layout->addWidget(buildPauseGroup());
    // The group is built only when ShowYsq is on; otherwise m_ysqCheck stays null.
    if (ConfigSk::instance()->switchOn(ConfigSk::ShowYsq))
        layout->addWidget(buildYsqGroup());
    layout->addWidget(buildLoginGroup());
    layout->addLayout(buttonRow);

    // Connected before the boxes get their state: opening the dialog with
    // such a key at 1 writes that value to the file again.
    connect(m_showPasswdCheck, &QCheckBox::stateChanged, this, &CSoftSetDlg::slotShowPasswd);
    connect(m_shouLoginCheck, &QCheckBox::stateChanged, this, &CSoftSetDlg::slotShouLogin);
    connect(m_kuaijieLoginCheck, &QCheckBox::stateChanged, this, &CSoftSetDlg::slotKuaijieLogin);
    setInitialState();
}

QWidget *CSoftSetDlg::buildPauseGroup()
{
    m_pauseCombo = new QComboBox;
    m_pauseCombo->setObjectName(QStringLiteral("pauseCombo"));
    // The combo is editable, so a typed number is accepted too; pauseSeconds turns the current
    // text into seconds on OK.
    m_pauseCombo->setEditable(true);
    m_pauseCombo->addItems(soft_set::pauseItems());

    QGroupBox *group = boldGroup(QStringLiteral("申请间隔秒数"));
    auto *row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("间隔秒数：")));
    row->addWidget(m_pauseCombo);
    row->addStretch();
    return group;
}

QWidget *CSoftSetDlg::buildYsqGroup()
{
    m_ysqCheck = checkBox(QStringLiteral("排除已申请商品"), "ysqCheck");
    QGroupBox *group = boldGroup(QStringLiteral("已申请商品是否排除"));
    auto *row = new QHBoxLayout(group);
    row->addWidget(m_ysqCheck);
    row->addStretch();
    return group;
}

QWidget *CSoftSetDlg::buildLoginGroup()
{
    m_userEdit = lineEdit("userEdit");
    m_taoUserEdit = lineEdit("taoUserEdit");
    m_passwdEdit = lineEdit("passwdEdit");
    // The password is shown masked in this dialog.
    m_passwdEdit->setEchoMode(QLineEdit::Password);
    m_saveInfoCheck = checkBox(QStringLiteral("保存信息"), "saveInfoCheck");
    m_showShenqingCheck = checkBox(QStringLiteral("显示申请画面"), "showShenqingCheck");
    m_showPasswdCheck = checkBox(QStringLiteral("密码显示星号"), "showPasswdCheck");
    m_shouLoginCheck = checkBox(QStringLiteral("手动登录Velmora"), "shouLoginCheck");
    m_kuaijieLoginCheck = checkBox(QStringLiteral("快捷登录Velmora"), "kuaijieLoginCheck");

    QGroupBox *group = boldGroup(QStringLiteral("保存Velmora登录设置"));
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("用户名：")), 0, 0);
    grid->addWidget(m_userEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("绑定的淘宝用户名：")), 1, 0);
    grid->addWidget(m_taoUserEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("密码：")), 2, 0);
    grid->addWidget(m_passwdEdit, 2, 1);
    grid->addWidget(m_saveInfoCheck, 3, 0);
    grid->addWidget(m_showShenqingCheck, 3, 1);
    grid->addWidget(m_showPasswdCheck, 4, 0);
    grid->addWidget(m_shouLoginCheck, 4, 1);
    grid->addWidget(m_kuaijieLoginCheck, 5, 0);
    return group;
}

void CSoftSetDlg::setInitialState()
{
    const ConfigSk *settings = ConfigSk::instance();
    // The saved seconds are mapped back to a combo row by pauseIndex.
    m_pauseCombo->setCurrentIndex(soft_set::pauseIndex(settings->intValue(ConfigSk::MainWaitsec)));

    // Skipped when the group was not built.
    if (m_ysqCheck)
        m_ysqCheck->setChecked(soft_set::isChecked(settings->intValue(ConfigSk::YsqRun)));
    m_userEdit->setText(settings->text(ConfigSk::MainLguser));
    m_taoUserEdit->setText(settings->text(ConfigSk::MainLgtaouser));
    m_passwdEdit->setText(settings->text(ConfigSk::MainLgpasswd));
    m_saveInfoCheck->setChecked(soft_set::isChecked(settings->intValue(ConfigSk::MainAutologin)));
    m_showShenqingCheck->setChecked(soft_set::isChecked(settings->intValue(ConfigSk::ShowShenqing)));
    m_showPasswdCheck->setChecked(soft_set::isChecked(settings->intValue(ConfigSk::ShowPasswd)));
    m_shouLoginCheck->setChecked(soft_set::isChecked(settings->intValue(ConfigSk::ShowShoulogin)));
    m_kuaijieLoginCheck->setChecked(soft_set::isChecked(settings->intValue(ConfigSk::ShowKuaijielogin)));
}

void CSoftSetDlg::slotShowPasswd(int value)
{
    writeToggle(ConfigSk::ShowPasswd, value);
}

void CSoftSetDlg::slotShouLogin(int value)
{
    writeToggle(ConfigSk::ShowShoulogin, value);
}

void CSoftSetDlg::slotKuaijieLogin(int value)
{
    writeToggle(ConfigSk::ShowKuaijielogin, value);
}

void CSoftSetDlg::slotSureClick()
{
    ConfigSk *settings = ConfigSk::instance();
    // These use store, while the three toggles use storeInFile through writeToggle.
    settings->store(ConfigSk::MainAutologin, m_saveInfoCheck->isChecked() ? 1 : 0);
    if (m_ysqCheck) // offered only while "show/ysq" is 1
        settings->store(ConfigSk::YsqRun, m_ysqCheck->isChecked() ? 1 : 0);

    // Surrounding spaces are trimmed from the user name, password and bound user name before
    // saving.
    settings->store(ConfigSk::MainLguser, m_userEdit->text().trimmed());
    settings->store(ConfigSk::MainLgpasswd, m_passwdEdit->text().trimmed());
    settings->store(ConfigSk::MainLgtaouser, m_taoUserEdit->text().trimmed());

    // Whatever text the combo holds, chosen or typed, is converted here.
    settings->store(ConfigSk::MainWaitsec, soft_set::pauseSeconds(m_pauseCombo->currentText()));

    // Manual login needs the page on screen, so it switches the page on.
    settings->store(ConfigSk::ShowShoulogin, m_shouLoginCheck->isChecked() ? 1 : 0);
    // For example, manual login ticked with the page box unticked saves 1 for both keys. No slot
    // is connected to the page box, so ticking it here has no other effect.
    if (m_shouLoginCheck->isChecked())
        m_showShenqingCheck->setChecked(true);
    settings->store(ConfigSk::ShowShenqing, m_showShenqingCheck->isChecked() ? 1 : 0);
    settings->store(ConfigSk::ShowKuaijielogin, m_kuaijieLoginCheck->isChecked() ? 1 : 0);
    // The dialog closes only after every value is saved.
    close();
}
