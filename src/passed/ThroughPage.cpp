#include "passed/ThroughPage.h"

ThroughPage::ThroughPage(QWidget *parent) : QWidget(parent) {}
