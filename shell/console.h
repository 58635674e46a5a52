#pragma once

#include <QPlainTextEdit>

// A read-only text window for warnings.
class Console : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit Console(QWidget* parent = nullptr);
};
