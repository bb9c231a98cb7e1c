#pragma once
// The "功能设置" dialog: the pause between two applications, the skipping of
// products already applied for, the saved login of the single-account page
// and the login options of the account web clients. "确定" writes every value
// to the settings file and to memory; the boxes "密码显示星号", "手动登录Velmora"
// and "快捷登录Velmora" also write their key to the file (only) when toggled.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CSoftSetDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CSoftSetDlg(QWidget *parent);

public slots:
    void slotSureClick();
    // value: the box's stateChanged value (0 unchecked, 2 checked).
    void slotShowPasswd(int value);
    void slotShouLogin(int value);
    void slotKuaijieLogin(int value);

private:
    QWidget *buildPauseGroup();
    QWidget *buildYsqGroup();
    QWidget *buildLoginGroup();
    void setInitialState();

    QComboBox *m_pauseCombo = nullptr;
    QCheckBox *m_ysqCheck = nullptr; // only when the option is offered
    QLineEdit *m_userEdit = nullptr;
    QLineEdit *m_taoUserEdit = nullptr;
    QLineEdit *m_passwdEdit = nullptr;
    QCheckBox *m_saveInfoCheck = nullptr;
    QCheckBox *m_showShenqingCheck = nullptr;
    QCheckBox *m_showPasswdCheck = nullptr;
    QCheckBox *m_shouLoginCheck = nullptr;
    QCheckBox *m_kuaijieLoginCheck = nullptr;
    QPushButton *m_sureButton = nullptr;
};
