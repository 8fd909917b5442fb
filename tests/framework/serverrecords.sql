-- The documents of the framework's server tests, in SQL that PostgreSQL and SQLite both take:
-- a remark "REFUSE" is refused by the server, and a row whose document is missing fails the
-- commit (the reference is checked at the end of the transaction).
DROP TABLE opitem;
DROP TABLE outp;
CREATE TABLE outp (
    tradeno varchar(10) NOT NULL PRIMARY KEY, tradedate date, ctmno varchar(10), titleno varchar(20),
    amount numeric(12,2) DEFAULT 0, rem varchar(40) CHECK (rem IS NULL OR rem <> 'REFUSE'),
    delmark integer DEFAULT 0, deldate date
);
CREATE TABLE opitem (
    tradeno varchar(10) NOT NULL REFERENCES outp (tradeno) DEFERRABLE INITIALLY DEFERRED,
    line_no numeric(6,1) NOT NULL, goodno varchar(20), tradeqty numeric(10,2) DEFAULT 0,
    rem varchar(40) CHECK (rem IS NULL OR rem <> 'REFUSE')
);
