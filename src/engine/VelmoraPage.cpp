#include "engine/VelmoraPage.h"

VelmoraPage::VelmoraPage(QWidget *parent) : QWidget(parent) {}
