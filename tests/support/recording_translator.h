#pragma once

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QTranslator>

// Installed while it lives: records the context and source text of every
// translation that the application asks for (Qt's own widgets ask too) and
// translates nothing, so that a test can check which context a form
// translates its texts in.
class RECORDING_TRANSLATOR : public QTranslator
{
public:
    RECORDING_TRANSLATOR() { QCoreApplication::installTranslator(this); }
    ~RECORDING_TRANSLATOR() override { QCoreApplication::removeTranslator(this); }

    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        m_texts.insert(QString::fromUtf8(context) + '|' + QString::fromUtf8(source));
        return QString();
    }
    bool isEmpty() const override { return false; }

    // "context|source" of every request.
    mutable QSet<QString> m_texts;
};
