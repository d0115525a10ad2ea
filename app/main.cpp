#include <QApplication>
#include <QLabel>

// Until the main window exists, the program only says what it will become.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Lorvane\n\nA janela principal ainda não foi construída."));
    label.setAlignment(Qt::AlignCenter);
    label.setMinimumSize(420, 160);
    label.setWindowTitle(QStringLiteral("Lorvane"));
    label.show();
    return app.exec();
}
