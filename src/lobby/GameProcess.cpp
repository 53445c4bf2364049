// SPDX-License-Identifier: GPL-3.0-or-later
#include "lobby/GameProcess.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

// Games the lobby let go of while they still run. They stay listed (and so reachable) until
// their process object is deleted after they end; a lobby that quits first leaves them running.
std::vector<QProcess*>& ReleasedGames()
{
    // Never destroyed: at the program's end the list still holds what runs on.
    static auto* games = new std::vector<QProcess*>;
    return *games;
}

} // namespace

TGameProcess::TGameProcess(QString Program, QStringList Arguments, QProcessEnvironment Environment,
                           QObject* Parent)
    : QObject(Parent), process_(new QProcess(this)), program_(std::move(Program)),
      arguments_(std::move(Arguments))
{
    process_->setProcessEnvironment(Environment);
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardInputFile(QProcess::nullDevice());
    process_->setReadChannel(QProcess::StandardError);
    connect(process_, &QProcess::started, this, [this] {
        started_ = true;
        emit Started();
    });
    connect(process_, &QProcess::readyReadStandardError, this, &TGameProcess::ReadErrors);
    connect(process_, &QProcess::finished, this, &TGameProcess::OnFinished);
    connect(process_, &QProcess::errorOccurred, this, &TGameProcess::OnError);
}

TGameProcess::~TGameProcess()
{
    process_->disconnect(this);
    // A copy still starting either runs or fails within moments; settle that first.
    if (process_->state() == QProcess::Starting)
        process_->waitForStarted(5000);
    if (process_->state() != QProcess::NotRunning) {
        // QProcess kills its child when destroyed; a game the player is in must outlive the
        // lobby's bookkeeping, so the process object is let go instead.
        process_->setParent(nullptr);
        QProcess* process = process_;
        ReleasedGames().push_back(process);
        QObject::connect(process, &QProcess::readyReadStandardError, process,
                         [process] { process->readAllStandardError(); });
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        QObject::connect(process, &QObject::destroyed, [process] {
            auto& games = ReleasedGames();
            games.erase(std::remove(games.begin(), games.end(), process), games.end());
        });
    }
}

void TGameProcess::Start()
{
    process_->start(program_, arguments_);
}

bool TGameProcess::IsRunning() const
{
    return process_->state() != QProcess::NotRunning;
}

qint64 TGameProcess::ProcessId() const
{
    return process_->processId();
}

void TGameProcess::Terminate()
{
    process_->terminate();
}

void TGameProcess::ReadErrors()
{
    // Read in slices so a chatty child never makes one large buffer here.
    for (;;) {
        const QByteArray chunk = process_->read(TGameEndReader::MaxLineBytes);
        if (chunk.isEmpty())
            break;
        reader_.Feed(chunk);
    }
}

void TGameProcess::OnFinished(int ExitCode, QProcess::ExitStatus Status)
{
    ReadErrors();
    reader_.Finish();
    QString reason = reader_.Reason();
    if (reason.isEmpty() && Status == QProcess::CrashExit)
        reason = QStringLiteral("the game stopped unexpectedly.");
    else if (reason.isEmpty() && ExitCode != 0)
        reason = QStringLiteral("the game stopped with exit status %1.").arg(ExitCode);
    emit Ended(reason);
}

void TGameProcess::OnError(QProcess::ProcessError Error)
{
    if (Error != QProcess::FailedToStart || started_)
        return;
    const QString name = QFileInfo(program_).fileName();
    emit FailedToStart(QStringLiteral("Could not start %1: %2").arg(name, process_->errorString()));
}
