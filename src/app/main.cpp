#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvela - Tarnu Sistemas"));
    QMainWindow window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
