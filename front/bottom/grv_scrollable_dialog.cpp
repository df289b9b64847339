/*
 * Builds a resizable dialog around a read-only HTML view and two buttons, and fits it to its
 * screen each time it is shown.
 */
#include "grv_scrollable_dialog.h"

#include "front_component.h"
#include "grv_screen_fit.h"

#include "ksb_mem/mem_initializer.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

GRV_SCROLLABLE_DIALOG::GRV_SCROLLABLE_DIALOG(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent)
{
    setSizeGripEnabled(true);
    resize(800, 700);

    m_text_view = new QTextEdit(this);
    m_text_view->setHtml(text);
    m_text_view->setReadOnly(true);

    m_ok_button = new QPushButton(QStringLiteral("&OK"));
    m_copy_button = new QPushButton(QStringLiteral("&Copy"));

    m_button_box = new QDialogButtonBox(this);
    // The roles tell the buttons apart: the accept role makes the box emit accepted(), which
    // closes the dialog, while the action role leaves it open after a copy.
    m_button_box->addButton(m_ok_button, QDialogButtonBox::AcceptRole);
    m_button_box->addButton(m_copy_button, QDialogButtonBox::ActionRole);

    connect(m_button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_copy_button, &QPushButton::clicked, this, &GRV_SCROLLABLE_DIALOG::on_copy);

    m_layout = new QVBoxLayout;
    m_layout->addWidget(m_text_view);
    m_layout->addWidget(m_button_box);
    setLayout(m_layout);
    setWindowTitle(title);
}

void GRV_SCROLLABLE_DIALOG::showEvent(QShowEvent* event)
{
    // Placed by the dialog first, then fitted.
    QDialog::showEvent(event);
    // The text view scrolls, so it is the one whose least height may shrink, though not below four
    // lines of text.
    grv_fit_to_screen(*this, m_text_view);
}

void GRV_SCROLLABLE_DIALOG::on_copy()
{
    m_text_view->selectAll();
    m_text_view->copy();
}
