// How a followed job ends when the spooler itself goes away and comes back, when another program
// prints on the same queue under the same title, and when someone stops the queue. The test runs
// a scheduler of its own (a cupsd whose folders are all in a temporary folder, listening on a
// free port of 127.0.0.1), which it stops and starts again at will; the system's scheduler is
// never asked anything. Its queues print to a port where nothing listens: CUPS keeps trying
// their jobs for ever.
#include "print/printermedia.h"
#include "print/printjobs.h"
#include "print/printsetup.h"
#include "print/printstate.h"
#include "printcups.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cups/cups.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");
const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString kModel = QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd");
const QString kQueue = QStringLiteral("TolvaneRestart");
// Another queue, whose job keeps the scheduler busy.
const QString kBusyQueue = QStringLiteral("TolvaneBusy");
const QString kPhoto = QStringLiteral("photo.jpg");

// A port of 127.0.0.1 that nothing listens on now; 0 when none could be found.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0)
    return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

// What a command line tool did: whether it ended well, and what it wrote.
struct Ran {
  bool ok = false;
  QString output;
};

Ran Tool(const QString &program, const QStringList &args) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, args);
  Ran ran;
  ran.ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  ran.output = QString::fromLocal8Bit(process.readAll());
  return ran;
}

// A job as the scheduler describes it.
struct CupsJob {
  int id = 0;
  QString name;
  int state = 0;          // IPP_JSTATE_*
  QString printerMessage; // what its filters and backend last said
};

// Every job of the queue, finished ones too, in the order of their numbers; asked of the
// scheduler CUPS_SERVER names.
QList<CupsJob> QueueJobs(const QString &queue) {
  static const char *const attrs[] = {"job-id", "job-name", "job-state", "job-printer-state-message"};
  ipp_t *request = ippNewRequest(IPP_OP_GET_JOBS);
  const QByteArray uri = QByteArrayLiteral("ipp://localhost/printers/") + queue.toUtf8();
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, attrs);
  ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  QList<CupsJob> jobs;
  CupsJob job;
  for (ipp_attribute_t *attr = ippFirstAttribute(response); attr; attr = ippNextAttribute(response)) {
    const char *name = ippGetName(attr);
    if (!name) { // between two jobs
      if (job.id)
        jobs << job;
      job = CupsJob();
      continue;
    }
    if (ippGetGroupTag(attr) != IPP_TAG_JOB)
      continue;
    const QByteArray key(name);
    if (key == "job-id")
      job.id = ippGetInteger(attr, 0);
    else if (key == "job-state")
      job.state = ippGetInteger(attr, 0);
    else if (key == "job-name")
      job.name = QString::fromUtf8(ippGetString(attr, 0, nullptr));
    else if (key == "job-printer-state-message")
      job.printerMessage = QString::fromUtf8(ippGetString(attr, 0, nullptr));
  }
  if (job.id)
    jobs << job;
  ippDelete(response);
  std::sort(jobs.begin(), jobs.end(), [](const CupsJob &a, const CupsJob &b) { return a.id < b.id; });
  return jobs;
}

// Job `id` of the queue; no number when the scheduler does not know it (or does not answer).
CupsJob JobOf(const QString &queue, int id) {
  for (const CupsJob &job : QueueJobs(queue))
    if (job.id == id)
      return job;
  return CupsJob();
}

// A scheduler of the test's own: its configuration, spool, cache, state and logs in a temporary
// folder, listening on the address CUPS_SERVER gives the whole test, run as a child that ends
// with the test, even if the test crashes.
class TPrivateCups {
public:
  explicit TPrivateCups(QString server) : m_server(std::move(server)) {}
  ~TPrivateCups() { Stop(); }
  TPrivateCups(const TPrivateCups &) = delete;
  TPrivateCups &operator=(const TPrivateCups &) = delete;

  // Writes the configuration; false, with why in `why`, when it cannot.
  bool Make(QString &why) {
    if (!m_dir.isValid()) {
      why = m_dir.errorString();
      return false;
    }
    const QString root = m_dir.path();
    // The filters and backends run as lp: they go through the folder to reach the spool.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    for (const char *sub : {"spool/tmp", "cache", "state", "log"})
      QDir(root).mkpath(QLatin1String(sub));
    // Jobs written to the spool as soon as they change, and kept once finished. One job through
    // the filters at a time on the whole scheduler (FilterLimit), as on a busy print server: a
    // job waits while another queue's job is being sent. The programs of a stopped job are
    // killed a second after it stops, so that none outlives the scheduler.
    const QString conf = QStringLiteral(
                             "LogLevel info\n"
                             "Listen %1\n"
                             "Browsing No\n"
                             "BrowseLocalProtocols none\n"
                             "DefaultAuthType None\n"
                             "DefaultEncryption Never\n"
                             "WebInterface No\n"
                             "PreserveJobHistory Yes\n"
                             "PreserveJobFiles Yes\n"
                             "DirtyCleanInterval 0\n"
                             "JobKillDelay 1\n"
                             "FilterLimit 1\n"
                             "<Location />\n"
                             "  Order allow,deny\n"
                             "  Allow from 127.0.0.1\n"
                             "</Location>\n"
                             "<Policy default>\n"
                             "  <Limit All>\n"
                             "    Order deny,allow\n"
                             "  </Limit>\n"
                             "</Policy>\n")
                             .arg(m_server);
    const QString files = QStringLiteral(
                              "ServerRoot %1\n"
                              "RequestRoot %1/spool\n"
                              "TempDir %1/spool/tmp\n"
                              "CacheDir %1/cache\n"
                              "StateDir %1/state\n"
                              "AccessLog %1/log/access_log\n"
                              "ErrorLog %1/log/error_log\n"
                              "PageLog %1/log/page_log\n"
                              "Printcap %1/printcap\n"
                              "User lp\n"
                              "Group lp\n"
                              "SystemGroup root\n")
                              .arg(root);
    if (!Write(QStringLiteral("cupsd.conf"), conf) || !Write(QStringLiteral("cups-files.conf"), files)) {
      why = QStringLiteral("cannot write the scheduler's configuration in %1").arg(root);
      return false;
    }
    WatchForCrash();
    return true;
  }

  // Starts the scheduler on the folders as they are (its queues and jobs from before included);
  // true once it answers.
  bool Start() {
    if (m_cupsd.state() != QProcess::NotRunning)
      return true;
    const QString root = m_dir.path();
    m_cupsd.setProgram(kCupsd);
    m_cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                          QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    // Away from the system's message bus, where it would announce its queues.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + root + QStringLiteral("/no-bus"));
    m_cupsd.setProcessEnvironment(env);
    m_cupsd.setStandardOutputFile(QProcess::nullDevice());
    m_cupsd.setStandardErrorFile(root + QStringLiteral("/log/cupsd-stderr"), QIODevice::Append);
    // Stopped, and its jobs' programs with it, when the test ends without stopping it.
    m_cupsd.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_cupsd.start();
    if (!m_cupsd.waitForStarted(10000))
      return false;
    const QDeadlineTimer deadline(20000);
    while (!Answers()) {
      if (deadline.hasExpired() || m_cupsd.state() == QProcess::NotRunning)
        return false;
      QThread::msleep(100);
    }
    return true;
  }

  // Stops the scheduler as a system stops it (SIGTERM to its process): it puts the job being
  // sent back in its queue, ends its programs and keeps its jobs for the next start. False when
  // a program it started outlived it (ended here).
  bool Stop() {
    if (m_cupsd.state() != QProcess::NotRunning) {
      m_cupsd.terminate();
      if (!m_cupsd.waitForFinished(20000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished(5000);
      }
    }
    const bool ended = WaitForPrograms();
    for (const int pid : Programs())
      kill(pid, SIGKILL);
    return ended;
  }

  bool Running() const { return m_cupsd.state() != QProcess::NotRunning; }

  // Whether the filters and backends of its jobs have all ended (waiting for them a while).
  bool WaitForPrograms() const {
    const QDeadlineTimer deadline(15000);
    while (!Programs().isEmpty()) {
      if (deadline.hasExpired())
        return false;
      QThread::msleep(100);
    }
    return true;
  }

  const QString &Server() const { return m_server; }
  QString Path() const { return m_dir.path(); }

  // The scheduler's log from `offset` on.
  QString LogSince(qint64 offset) const {
    QFile log(m_dir.path() + QStringLiteral("/log/error_log"));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(offset))
      return QString();
    return QString::fromUtf8(log.readAll());
  }
  qint64 LogSize() const { return QFileInfo(m_dir.path() + QStringLiteral("/log/error_log")).size(); }

private:
  bool Write(const QString &name, const QString &text) {
    QFile file(m_dir.filePath(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
  }

  // Whether the scheduler answers a request.
  static bool Answers() {
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    ippDelete(response);
    return response != nullptr;
  }

  // The processes the scheduler started for its jobs, found by the server root CUPS hands them
  // in their environment.
  QList<int> Programs() const {
    const QByteArray mark = "CUPS_SERVERROOT=" + m_dir.path().toLocal8Bit();
    QList<int> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      bool number = false;
      const int pid = entry.toInt(&number);
      if (!number)
        continue;
      QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
      if (file.open(QIODevice::ReadOnly) && file.readAll().split('\0').contains(mark))
        found << pid;
    }
    return found;
  }

  // Should the test crash, the scheduler ends with it (see Start), and a small shell removes the
  // folder a moment later, once the scheduler has stopped; the shell ends with nothing to do when
  // the test removed the folder itself.
  void WatchForCrash() {
    QProcess watcher;
    watcher.setProgram(QStringLiteral("/bin/sh"));
    watcher.setArguments({QStringLiteral("-c"),
                          QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.5; done; "
                                         "if [ -e \"$2\" ]; then sleep 3; rm -rf -- \"$2\"; fi"),
                          QStringLiteral("sh"), QString::number(getpid()), m_dir.path()});
    watcher.setStandardInputFile(QProcess::nullDevice());
    watcher.setStandardOutputFile(QProcess::nullDevice());
    watcher.setStandardErrorFile(QProcess::nullDevice());
    watcher.startDetached();
  }

  QString m_server;
  QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/tolvane-jobends-XXXXXX")};
  QProcess m_cupsd;
};

struct Page {
  TPrintPageLink link() {
    TPrintPageLink l;
    l.printerItems = [] { return QPrinterInfo::availablePrinterNames(); };
    l.currentItemText = [] { return kPhoto; };
    return l;
  }
};

// The user's words for a CUPS that does not answer, whatever the reason CUPS' library gives.
bool IsCupsAway(const QString &told) {
  const QString mark = QStringLiteral("\x01");
  const QString pattern = CupsAwayMessage(kQueue, kPhoto, mark);
  const qsizetype at = pattern.indexOf(mark);
  const QString before = pattern.left(at);
  const QString after = pattern.mid(at + mark.size());
  return told.startsWith(before) && told.endsWith(after) && told.size() > before.size() + after.size();
}

} // namespace

class TestJobEnds : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    if (geteuid() != 0)
      QSKIP("the test's own scheduler runs as root");
    if (!QFile::exists(kCupsd))
      QSKIP("no cupsd");
    if (!QFile::exists(kPpd))
      QSKIP("no cups-pdf PPD");
    m_cups = std::make_unique<TPrivateCups>(qEnvironmentVariable("CUPS_SERVER"));
    QString why;
    QVERIFY2(m_cups->Make(why), qPrintable(why));
    QVERIFY(m_cups->Start());
    for (const QString &queue : {kQueue, kBusyQueue}) {
      const Ran made =
          Tool(QStringLiteral("lpadmin"),
               {QStringLiteral("-h"), m_cups->Server(), QStringLiteral("-p"), queue, QStringLiteral("-E"),
                QStringLiteral("-v"), QStringLiteral("socket://127.0.0.1:9"), QStringLiteral("-m"), kModel});
      QVERIFY2(made.ok, qPrintable(made.output));
    }
    m_otherFile = m_cups->Path() + QStringLiteral("/other.txt");
    QFile other(m_otherFile);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("Another program's page.\n");
  }

  void cleanupTestCase() {
    if (m_cups && m_cups->Running())
      CancelAll();
    m_cups.reset();
  }

  void init() {
    if (!m_cups->Running())
      QVERIFY(m_cups->Start());
    m_state = std::make_unique<TPrintState>(96.0);
    m_state->Margin = 50;
    m_state->Source = Ramp(600, 400);
    m_jobs = std::make_unique<TPrintJobs>(*m_state, nullptr, m_page.link());
    m_told.clear();
    m_jobs->question = [](const QString &, QMessageBox::StandardButtons) { return QMessageBox::Yes; };
    m_jobs->tell = [this](const QString &text) { m_told << text; };
    QVERIFY(m_jobs->SelectPrinter(kQueue));
    QCOMPARE(m_jobs->Printer().printerName(), kQueue);
  }

  void cleanup() {
    m_jobs.reset();
    m_state.reset();
    // The next test finds the scheduler running, its queues started and no job in the way.
    if (!m_cups->Running())
      QVERIFY(m_cups->Start());
    CancelAll();
    for (const QString &queue : {kQueue, kBusyQueue})
      Tool(QStringLiteral("cupsenable"), {QStringLiteral("-h"), m_cups->Server(), queue});
  }

  // CUPS stops (the system stopping it, or restarting it after an update) while a photo waits to
  // print: the user is told once that CUPS no longer answers, the job is neither cancelled nor
  // forgotten, and once CUPS is back with the job from its spool, the job is followed as before.
  void cupsStoppedAndStartedAgain() {
    m_jobs->cupsAwayPatience = std::chrono::seconds(1);
    m_jobs->aiImprimerExecute();
    QVERIFY2(m_told.isEmpty(), qPrintable(m_told.join(QLatin1Char('\n'))));
    QCOMPARE(m_jobs->FollowedJobs(), 1);
    const int job = m_jobs->LastJob();
    QVERIFY(job > 0);

    QVERIFY(m_cups->Stop());
    QTRY_COMPARE_WITH_TIMEOUT(m_told.size(), 1, 20000);
    QVERIFY2(IsCupsAway(m_told[0]), qPrintable(m_told[0]));
    QCOMPARE(m_jobs->FollowedJobs(), 1);
    // Said once, however long CUPS stays away.
    QTest::qWait(3000);
    QCOMPARE(m_told.size(), 1);
    QCOMPARE(m_jobs->FollowedJobs(), 1);

    QVERIFY(m_cups->Start());
    QTRY_VERIFY_WITH_TIMEOUT(
        JobOf(kQueue, job).state == IPP_JSTATE_PENDING || JobOf(kQueue, job).state == IPP_JSTATE_PROCESSING, 15000);
    // Back, the job waiting on: nothing new to tell.
    QTest::qWait(3000);
    QCOMPARE(m_told.size(), 1);
    QCOMPARE(m_jobs->FollowedJobs(), 1);
    QCOMPARE(m_jobs->LastJob(), job);

    // Still followed: its end is told.
    const Ran cancelled =
        Tool(QStringLiteral("cancel"), {QStringLiteral("-h"), m_cups->Server(), QString::number(job)});
    QVERIFY2(cancelled.ok, qPrintable(cancelled.output));
    QTRY_COMPARE_WITH_TIMEOUT(m_jobs->FollowedJobs(), 0, 15000);
    QCOMPARE(m_told.size(), 2);
    QCOMPARE(m_told[1], PrintCancelledMessage(kQueue, kPhoto));
  }

  // A printer that does not answer, on a queue that tries again later: CUPS holds the job until
  // then. It has not printed: it stays followed, nothing said, and its end is told when it comes.
  void jobHeldForARetryStaysFollowed() {
    const QString retry = QStringLiteral("TolvaneRetry");
    const Ran made =
        Tool(QStringLiteral("lpadmin"),
             {QStringLiteral("-h"), m_cups->Server(), QStringLiteral("-p"), retry, QStringLiteral("-E"),
              QStringLiteral("-v"), QStringLiteral("socket://127.0.0.1:9/?contimeout=1"), QStringLiteral("-o"),
              QStringLiteral("printer-error-policy=retry-job"), QStringLiteral("-m"), kModel});
    QVERIFY2(made.ok, qPrintable(made.output));
    const auto removeQueue = qScopeGuard([&] {
      CancelAll();
      Tool(QStringLiteral("lpadmin"), {QStringLiteral("-h"), m_cups->Server(), QStringLiteral("-x"), retry});
    });
    QVERIFY(m_jobs->SelectPrinter(retry));
    m_jobs->aiImprimerExecute();
    const int job = m_jobs->LastJob();
    QVERIFY(job > 0);
    QTRY_COMPARE_WITH_TIMEOUT(int(JobOf(retry, job).state), int(IPP_JSTATE_HELD), 30000);
    QTest::qWait(2000);
    QCOMPARE(m_jobs->FollowedJobs(), 1);
    QVERIFY2(m_told.isEmpty(), qPrintable(m_told.join(QLatin1Char('\n'))));
    const Ran cancelled =
        Tool(QStringLiteral("cancel"), {QStringLiteral("-h"), m_cups->Server(), QString::number(job)});
    QVERIFY2(cancelled.ok, qPrintable(cancelled.output));
    QTRY_COMPARE_WITH_TIMEOUT(m_jobs->FollowedJobs(), 0, 15000);
    // Cancelled after CUPS tried it, it ends as CUPS says: cancelled, or refused with the
    // printer's own words (CUPS keeps "the printer is not responding" with it).
    QCOMPARE(m_told.size(), 1);
    QVERIFY2(m_told[0] == PrintCancelledMessage(retry, kPhoto) ||
                 m_told[0] == PrintRefusedMessage(retry, QStringLiteral("The printer is not responding.")),
             qPrintable(m_told[0]));
  }

  // Another program prints on the same queue under the very title the program gives its jobs,
  // just before and just after the photo: the job followed is the photo's, the one CUPS made for
  // it, and what becomes of the other program's jobs is not the user's concern here.
  void anotherProgramsJobIsNotAdopted() {
    const QString title = SafeJobTitle(JobTitle(kPhoto));
    const int before = Lp(kQueue, title);
    QVERIFY(before > 0);
    m_jobs->aiImprimerExecute();
    const int ours = m_jobs->LastJob();
    const int after = Lp(kQueue, title);
    QVERIFY(after > 0);
    QVERIFY2(m_told.isEmpty(), qPrintable(m_told.join(QLatin1Char('\n'))));
    QCOMPARE(m_jobs->FollowedJobs(), 1);

    // Three jobs of one title on the queue; the program's is the one made between the other two.
    const QList<CupsJob> jobs = QueueJobs(kQueue);
    QList<int> ids;
    for (const CupsJob &job : jobs) {
      if (job.id < before) // earlier tests'
        continue;
      ids << job.id;
      QCOMPARE(job.name, title);
    }
    QCOMPARE(ids, QList<int>({before, ours, after}));

    const Ran cancelled = Tool(QStringLiteral("cancel"), {QStringLiteral("-h"), m_cups->Server(),
                                                          QString::number(before), QString::number(after)});
    QVERIFY2(cancelled.ok, qPrintable(cancelled.output));
    QTRY_VERIFY_WITH_TIMEOUT(
        JobOf(kQueue, before).state == IPP_JSTATE_CANCELED && JobOf(kQueue, after).state == IPP_JSTATE_CANCELED, 15000);
    // A few looks later, nothing said and the photo still followed.
    QTest::qWait(2000);
    QVERIFY2(m_told.isEmpty(), qPrintable(m_told.join(QLatin1Char('\n'))));
    QCOMPARE(m_jobs->FollowedJobs(), 1);
    QCOMPARE(m_jobs->LastJob(), ours);
    QVERIFY(JobOf(kQueue, ours).state <= IPP_JSTATE_PROCESSING);

    // The photo's own end is told, once.
    const Ran ended = Tool(QStringLiteral("cancel"), {QStringLiteral("-h"), m_cups->Server(), QString::number(ours)});
    QVERIFY2(ended.ok, qPrintable(ended.output));
    QTRY_COMPARE_WITH_TIMEOUT(m_jobs->FollowedJobs(), 0, 15000);
    QCOMPARE(m_told, QStringList{PrintCancelledMessage(kQueue, kPhoto)});
  }

  // Someone stops the queue (cupsdisable, the desktop's printer settings) while the photo waits
  // to print: the user is told the printer refused it, with the reason given, and the job is
  // cancelled, so that it does not print behind the user's back once the queue starts again.
  void stoppedQueue_data() {
    QTest::addColumn<bool>("heldBack");       // the job waits for another queue's job to be sent first
    QTest::addColumn<QStringList>("reasons"); // what the user may be told the printer said
    // CUPS forgets the reason it was given as it stops the programs of the job being sent (its
    // own lpstat then says "reason unknown"), a moment after it took it: the printer is then only
    // said to be paused.
    QTest::newRow("job being sent") << false
                                    << QStringList{QStringLiteral("bac photo vide"),
                                                   QStringLiteral("l'imprimante est en pause")};
    QTest::newRow("job waiting for the scheduler") << true << QStringList{QStringLiteral("bac photo vide")};
  }
  void stoppedQueue() {
    QFETCH(bool, heldBack);
    QFETCH(QStringList, reasons);
    if (heldBack) {
      const int busy = Lp(kBusyQueue, QStringLiteral("autre document"));
      QVERIFY(busy > 0);
      QTRY_COMPARE_WITH_TIMEOUT(JobOf(kBusyQueue, busy).state, int(IPP_JSTATE_PROCESSING), 15000);
    }
    const qint64 log = m_cups->LogSize();
    m_jobs->aiImprimerExecute();
    QCOMPARE(m_jobs->FollowedJobs(), 1);
    const int job = m_jobs->LastJob();
    QVERIFY(job > 0);
    if (heldBack) {
      const QString held = QStringLiteral("[Job %1] Holding because filter limit has been reached.").arg(job);
      QTRY_VERIFY_WITH_TIMEOUT(m_cups->LogSince(log).contains(held), 15000);
    } else {
      // Its backend at work, trying to reach the printer.
      QTRY_VERIFY_WITH_TIMEOUT(!JobOf(kQueue, job).printerMessage.isEmpty(), 15000);
    }
    QVERIFY2(m_told.isEmpty(), qPrintable(m_told.join(QLatin1Char('\n'))));

    const QString reason = QStringLiteral("bac photo vide");
    const Ran stopped = Tool(QStringLiteral("cupsdisable"),
                             {QStringLiteral("-h"), m_cups->Server(), QStringLiteral("-r"), reason, kQueue});
    QVERIFY2(stopped.ok, qPrintable(stopped.output));
    QTRY_COMPARE_WITH_TIMEOUT(m_jobs->FollowedJobs(), 0, 15000);
    QCOMPARE(m_told.size(), 1);
    QStringList expected;
    for (const QString &said : reasons)
      expected << PrintRefusedMessage(kQueue, said);
    QVERIFY2(expected.contains(m_told[0]), qPrintable(m_told[0]));
    QTRY_VERIFY_WITH_TIMEOUT(JobOf(kQueue, job).state >= IPP_JSTATE_CANCELED, 15000);

    // The queue started again does not print it.
    const Ran started = Tool(QStringLiteral("cupsenable"), {QStringLiteral("-h"), m_cups->Server(), kQueue});
    QVERIFY2(started.ok, qPrintable(started.output));
    const int state = JobOf(kQueue, job).state;
    QVERIFY2(state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED, qPrintable(QString::number(state)));
    QCOMPARE(m_told.size(), 1);
  }

private:
  // Prints the other program's file on `queue` as `lp` does, titled `title`: its job's number.
  int Lp(const QString &queue, const QString &title) {
    const Ran printed = Tool(QStringLiteral("lp"), {QStringLiteral("-h"), m_cups->Server(), QStringLiteral("-d"), queue,
                                                    QStringLiteral("-t"), title, m_otherFile});
    const QRegularExpressionMatch id =
        QRegularExpression(QStringLiteral("request id is \\S+-(\\d+) ")).match(printed.output);
    return printed.ok && id.hasMatch() ? id.captured(1).toInt() : 0;
  }

  // Cancels every job of the scheduler and waits for their programs to end.
  void CancelAll() {
    Tool(QStringLiteral("cancel"), {QStringLiteral("-h"), m_cups->Server(), QStringLiteral("-a")});
    m_cups->WaitForPrograms();
  }

  std::unique_ptr<TPrivateCups> m_cups;
  Page m_page;
  QString m_otherFile;
  std::unique_ptr<TPrintState> m_state;
  std::unique_ptr<TPrintJobs> m_jobs;
  QStringList m_told;
};

int main(int argc, char **argv) {
  // Every request of the test, the program's and the test's own, goes to the test's scheduler:
  // set before anything asks CUPS.
  const int port = FreePort();
  if (port == 0)
    return 1;
  qputenv("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(port).toLatin1());
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TestJobEnds test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_jobends.moc"
