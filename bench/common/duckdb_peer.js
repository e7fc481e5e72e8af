// The DuckDB side of the benchmarks: builds a table in memory from the same
// formulas the C++ side uses, runs the workload's queries on one thread and
// prints "seconds groups total peak-bytes" (peak resident memory above what
// the process held before the table was made).
//
//   node duckdb_peer.js <duckdb-folder> <workload> <rows>
'use strict';
const fs = require('fs');
const path = require('path');

function statusKb(field) {
  const m = fs.readFileSync('/proc/self/status', 'utf8').match(new RegExp(field + ':\\s+(\\d+)'));
  return m ? Number(m[1]) : 0;
}

// Each workload: the statement that makes table t, and its queries. The
// groups are those of the first query; the total sums the first measure
// column (index `sum`) of the first query.
const workloads = {
  break: {
    table: `CREATE TABLE t AS SELECT (i % 50)::INTEGER d1, (i % 1000)::INTEGER d2, i * 0.5 m1,
            (i % 13)::INTEGER m2 FROM range(0, ?) r(i)`,
    queries: ['SELECT d1, d2, sum(m1), sum(m2) FROM t GROUP BY d1, d2 ORDER BY d1, d2'],
    sum: 2,
  },
  levels: {
    // h: a multiplicative hash of the row number, so that keys repeat out of order.
    table: `CREATE TABLE t AS SELECT 'Region ' || ((h >> 8) % 50) d1, 'City ' || ((h >> 16) % 200) d2,
            ((h >> 4) % 12)::INTEGER d3, (h % 100000) / 100.0 m1, ((h >> 12) % 1000)::DOUBLE m2
            FROM (SELECT (i * 2654435761) % 4294967296 h FROM range(0, ?) r(i))`,
    queries: [
      'SELECT d1, d2, d3, sum(m1), sum(m2) FROM t GROUP BY d1, d2, d3 ORDER BY d1, d2, d3',
      'SELECT d1, d2, sum(m1), sum(m2) FROM t GROUP BY d1, d2 ORDER BY d1, d2',
      'SELECT d1, sum(m1), sum(m2) FROM t GROUP BY d1 ORDER BY d1',
    ],
    sum: 3,
  },
  calculator: {
    table: `CREATE TABLE t AS SELECT 'Country' || (i % 50) country, 'City' || (i % 5000) city,
            (i % 1000) * 0.25 revenue FROM range(0, ?) r(i)`,
    // The calculator's filter keeps 40 of the 50 countries.
    queries: [`SELECT country, city, sum(revenue) FROM t
               WHERE country IN (${Array.from({ length: 40 }, (_, c) => `'Country${c}'`).join(',')})
               GROUP BY country, city ORDER BY country, city`],
    sum: 2,
  },
};

(async () => {
  const [dir, name, rowsText] = process.argv.slice(2);
  const w = workloads[name];
  const rows = Number(rowsText);
  const { DuckDBInstance } = require(path.join(dir, 'node_modules', '@duckdb', 'node-api'));
  const instance = await DuckDBInstance.create(':memory:', { threads: '1' });
  const con = await instance.connect();
  const base = statusKb('VmRSS');
  await con.run(w.table.replace('?', String(rows)));
  const t0 = process.hrtime.bigint();
  let groups = 0;
  let total = 0;
  for (let q = 0; q < w.queries.length; ++q) {
    const result = await con.runAndReadAll(w.queries[q]);
    const r = result.getRows();
    if (q === 0) {
      groups = r.length;
      for (const row of r) total += Number(row[w.sum]);
    }
  }
  const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
  const peak = (statusKb('VmHWM') - base) * 1024;
  process.stdout.write(`${seconds} ${groups} ${total} ${peak}\n`);
})().catch((e) => {
  process.stderr.write(String(e && e.message ? e.message : e) + '\n');
  process.exit(1);
});
