#include "platform/application.h"

#include <QApplication>

namespace {
QApplication *app = nullptr;
}

void Application::initialize(int &argc, char **argv) { app = new QApplication(argc, argv); }
int Application::run() { return app->exec(); }
std::string Application::title() { return {}; }
std::string applicationTitleFor(const std::string &programPath) { return programPath; }
