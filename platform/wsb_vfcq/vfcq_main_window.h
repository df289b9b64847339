#pragma once

#include <QMainWindow>
#include <QToolBar>

// A main window of the widget library; it behaves as a QMainWindow.
class VFCQ_MAIN_WINDOW : public QMainWindow
{
    Q_OBJECT

public:
    explicit VFCQ_MAIN_WINDOW(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};

// A tool bar of the widget library; it behaves as a QToolBar.
class VFCQ_TOOL_BAR : public QToolBar
{
    Q_OBJECT

public:
    explicit VFCQ_TOOL_BAR(const QString& title, QWidget* parent = nullptr);
};
