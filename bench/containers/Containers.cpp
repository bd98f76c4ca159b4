// Reading items and searching tables, against plain files and SQLite.

#include "coursedata/tables/ADB.h"
#include "report/Report.h"
#include "support/containers/OpenCourse.h"
#include "support/http/HttpServer.h"

#include <sqlite3.h>

namespace {

void ReadThrough(TStream&& stream)
{
    std::string block(64 * 1024, '\0');
    while (stream.Read(block.data(), std::ssize(block)) > 0)
        benchmark::ClobberMemory();
}

void ScrambledItem(const TTempFolder& folder)
{
    const QString path =
        folder.Write("big.bag", TContainerWriter().Add("BIG", std::string(200 << 20, 'x')).Bytes({.Scrambled = true}));
    TBaggage baggage;
    baggage.Open(path);
    ReportAtMost("200 MB scrambled item / plain file",
                 MeasureSeconds([&] { ReadThrough(std::move(*baggage.CreateStream("BIG"))); }),
                 MeasureSeconds([&] { ReadThrough(TFileStream(path)); }), 2);
}

std::string TextOf(int id)
{
    return std::to_string(id) + std::string(100, '.');
}

TContainerWriter Texts(int rows)
{
    TTableWriter table("TEXTS", {Column::Integer("ID").Key(), Column::Memo("TEXT")});
    for (int id = 0; id < rows; ++id)
        table.Row({id, TextOf(id)});
    return TContainerWriter().Add(table);
}

// Visits all keys in a scattered order.
int NextKey(int& key, int rows)
{
    return key = (key + 7919) % rows;
}

std::function<void()> TableSearch(TATable& table)
{
    table.SetTableName("TEXTS");
    table.Open();
    return [&table, &text = table.FieldByName("TEXT"), key = 0]() mutable {
        if (!table.FindKey({NextKey(key, table.RecordCount())}) || text.GetAsString().empty())
            throw Exception("A key was not found");
    };
}

double SqliteSearchSeconds(const QString& path, int rows)
{
    sqlite3* database = nullptr;
    sqlite3_open(path.toUtf8().constData(), &database);
    std::string script = "PRAGMA cache_size = -65536; CREATE TABLE texts (id INTEGER PRIMARY KEY, text BLOB); BEGIN;";
    for (int id = 0; id < rows; ++id)
        script += "INSERT INTO texts VALUES (" + std::to_string(id) + ", '" + TextOf(id) + "');";
    // Inside a transaction, SQLite does not lock its file anew for every query.
    sqlite3_exec(database, (script + "COMMIT; BEGIN;").c_str(), nullptr, nullptr, nullptr);

    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(database, "SELECT text FROM texts WHERE id = ?", -1, &query, nullptr);
    const double seconds = MeasureSeconds([&, key = 0]() mutable {
        sqlite3_bind_int(query, 1, NextKey(key, rows));
        if (sqlite3_step(query) != SQLITE_ROW)
            throw Exception("SQLite did not find a key");
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(query, 0));
        benchmark::DoNotOptimize(std::string(bytes, sqlite3_column_bytes(query, 0)));
        sqlite3_reset(query);
    });
    sqlite3_finalize(query);
    sqlite3_close(database);
    return seconds;
}

void LocalKeySearch(const TTempFolder& folder)
{
    constexpr int Rows = 100'000;
    const TOpenCourse course(Texts(Rows));
    TATable table;
    ReportAtMost("FindKey with a blob / SQLite", MeasureSeconds(TableSearch(table)),
                 SqliteSearchSeconds(folder.Path("texts.db"), Rows), 1);
}

void RemoteKeySearch()
{
    THttpServer server(ServeFiles({{"a.bag", Texts(5000).Bytes()}}));
    TBaggage baggage;
    baggage.Open(server.Url("/a.bag"));
    TATable table(&baggage);
    const auto search = TableSearch(table);
    for (int i = 0; i < 1000; ++i)
        search();
    ReportAtMost("1,000 remote key searches", double(server.TakeRequests().size()), 1, 100, "requests");
}

} // namespace

int main()
{
    const TTempHome home;
    ScrambledItem(home);
    LocalKeySearch(home);
    RemoteKeySearch();
    return BenchmarkExitCode();
}
