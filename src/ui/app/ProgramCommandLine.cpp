#include "ui/app/ProgramCommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace kit {

namespace {

constexpr int kExitUsage = 2;

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Print this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Print the program's version and exit.")};
};

void SetUp(QCommandLineParser& parser, const Options& options, const ModelProfile& profile) {
    // Qt's own options are single-dash words (-platform, -reverse): read as letters, -reverse
    // would hold a "v".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Programs what every key of the %1 USB point-of-sale keyboard sends. The program takes no "
                       "arguments: everything is done in its window. Qt's options, such as -platform and -style, "
                       "are accepted.")
            .arg(FromView(profile.modelName)));
    parser.addOption(options.help);
    parser.addOption(options.version);
}

void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

QString ProgramVersion(const ModelProfile& profile) {
    QString version = FromView(profile.aboutVersion);
    if (version.startsWith(u'V')) {
        version.remove(0, 1);
    }
    return version;
}

std::optional<int> AnswerHelpOrVersion(const ModelProfile& profile, int argc, char** argv) {
    if (argc <= 1) {
        return std::nullopt; // the usual start, and every self-restart: nothing to read
    }
    // A core application only, for the parser's help text: it needs no display.
    QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    const Options options;
    SetUp(parser, options, profile);
    // Qt's own options are not known here, so an unknown option is left for the second look.
    (void)parser.parse(QCoreApplication::arguments());
    if (parser.isSet(options.help)) {
        Print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(options.version)) {
        Print(stdout, FromView(profile.programName) + u' ' + ProgramVersion(profile) + u'\n');
        return 0;
    }
    return std::nullopt;
}

std::optional<int> RefuseOtherArguments(const ModelProfile& profile, const QStringList& arguments) {
    if (arguments.size() <= 1) {
        return std::nullopt;
    }
    QCommandLineParser parser;
    const Options options;
    SetUp(parser, options, profile);
    QString problem;
    if (!parser.parse(arguments)) {
        problem = parser.errorText();
        if (problem.endsWith(u'.')) {
            problem.chop(1); // the line goes on after it
        }
    } else if (!parser.positionalArguments().isEmpty()) {
        problem = QStringLiteral("unexpected argument '%1': the program takes no arguments")
                      .arg(parser.positionalArguments().constFirst());
    } else {
        return std::nullopt;
    }
    const QString name = FromView(profile.programName);
    Print(stderr, QStringLiteral("%1: %2 (see '%1 --help')\n").arg(name, problem));
    return kExitUsage;
}

} // namespace kit
