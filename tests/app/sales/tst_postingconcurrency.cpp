#include <sqlite3.h>

#include <QFile>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "data/databaseerror.h"
#include "postingfixture.h"
#include "sales/posting/orderposting.h"

namespace {

// Another program on the same database file: takes the write lock, writes a row and commits when
// released, or after holdMs at the latest.
class OtherWriter {
public:
    OtherWriter(const QString& databasePath, int holdMs) {
        thread_ = std::thread([this, path = QFile::encodeName(databasePath), holdMs] {
            sqlite3* db = nullptr;
            sqlite3_open(path.constData(), &db);
            sqlite3_busy_timeout(db, 5000);
            ok_ = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                  sqlite3_exec(db, "Insert into LogInfo Values ('2026-12-12 09:31:00', 'other', 'x', '')",
                               nullptr, nullptr, nullptr) == SQLITE_OK;
            locked_ = true;
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(holdMs);
            while (!released_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ok_ = ok_ && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(db);
        });
        while (!locked_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~OtherWriter() { release(); }
    // Commits now; true when the other writer's row was written.
    bool release() {
        released_ = true;
        if (thread_.joinable())
            thread_.join();
        return ok_;
    }

private:
    std::atomic<bool> locked_{false};
    std::atomic<bool> released_{false};
    std::atomic<bool> ok_{false};
    std::thread thread_;
};

}  // namespace

class TestPostingConcurrency : public QObject {
    Q_OBJECT
private slots:
    // The change reads the stored order first; it must not read a snapshot that the other
    // writer's commit outdates before the change writes.
    void changeWaitsForAnotherWriterAndSucceeds() {
        PostingFixture f;
        QVERIFY(PostNewOrder(PostingFixture::waterOrder()));
        OtherWriter other(f.db.databasePath(), 300);
        QVERIFY(PostOrderChange(PostingFixture::withQuantity(PostingFixture::waterOrder(), 5), 1));
        QVERIFY(other.release());
        QCOMPARE(f.db.scalar("Select Quantity from Orders"), QString("5"));
        QCOMPARE(f.stock("1", "纯净水"), QString("95"));
        QCOMPARE(f.db.count("LogInfo where InfoUser = 'other'"), 1);
    }

    // The busy timeout of the data source runs out (some ten seconds with the shipped setting):
    // the engine's message reaches the caller, the posting answers false, nothing is saved.
    void changeFailsAfterTheTimeoutAndSavesNothing() {
        PostingFixture f;
        QVERIFY(PostNewOrder(PostingFixture::waterOrder()));
        const QString before = f.snapshot();
        {
            OtherWriter other(f.db.databasePath(), 60000);
            try {
                f.db.dm().BeginTrans();
                QFAIL("the write lock was taken while another writer held it");
            } catch (const DatabaseError& e) {
                QVERIFY2(e.text().contains("database is locked"), qPrintable(e.text()));
            }
            QVERIFY(!f.db.dm().InTransaction());
            QVERIFY(!PostOrderChange(PostingFixture::withQuantity(PostingFixture::waterOrder(), 5), 1));
            QVERIFY(!f.db.dm().InTransaction());
            QVERIFY(other.release());
        }
        QCOMPARE(f.snapshot(), before);
        QCOMPARE(f.db.count("LogInfo where InfoUser = 'other'"), 1);
        QVERIFY(PostOrderChange(PostingFixture::withQuantity(PostingFixture::waterOrder(), 5), 1));
        QCOMPARE(f.db.scalar("Select Quantity from Orders"), QString("5"));
    }
};

QTEST_MAIN(TestPostingConcurrency)
#include "tst_postingconcurrency.moc"
