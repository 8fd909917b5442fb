-- The server twins of the point-of-sale tables that the goods tiles read, for the tests of
-- the server tiles; run after schema.sql, whose st_goods they widen. SQL that PostgreSQL and
-- SQLite both take. Dates may be missing (null), as on a shop's server.
DROP TABLE IF EXISTS st_goods;
CREATE TABLE st_goods (
    goodno varchar(20) NOT NULL, gbarcode varchar(20), goodname varchar(40), kindno varchar(10),
    listprice numeric(12,4) DEFAULT 0, listprice1 numeric(12,4) DEFAULT 0, listprice2 numeric(12,4) DEFAULT 0, listprice3 numeric(12,4) DEFAULT 0, listprice4 numeric(12,4) DEFAULT 0, listprice5 numeric(12,4) DEFAULT 0,
    discrate numeric(6,2) DEFAULT 0, cost numeric(12,4) DEFAULT 0, scost numeric(12,4) DEFAULT 0,
    cobmk integer DEFAULT 0, stax numeric(10,4) DEFAULT 0, photopath varchar(100),
    notaxmk integer DEFAULT 0, staxmk integer DEFAULT 0, shmark integer DEFAULT 0, zmark integer DEFAULT 0,
    stopmark integer DEFAULT 0, tunitqty numeric(8,2) DEFAULT 0, prmark integer DEFAULT 0,
    ctmno varchar(10), btradeno varchar(10), bedate date, price numeric(12,4) DEFAULT 0,
    weight numeric(12,5) DEFAULT 0
);
CREATE TABLE st_goods2 (
    goodno varchar(20) NOT NULL,
    maxqty1 numeric(10,2) DEFAULT 0, mprice1 numeric(12,4) DEFAULT 0,
    maxqty2 numeric(10,2) DEFAULT 0, mprice2 numeric(12,4) DEFAULT 0,
    maxqty3 numeric(10,2) DEFAULT 0, mprice3 numeric(12,4) DEFAULT 0,
    maxqty4 numeric(10,2) DEFAULT 0, mprice4 numeric(12,4) DEFAULT 0,
    maxqty5 numeric(10,2) DEFAULT 0, mprice5 numeric(12,4) DEFAULT 0,
    maxqty6 numeric(10,2) DEFAULT 0, mprice6 numeric(12,4) DEFAULT 0,
    maxqty7 numeric(10,2) DEFAULT 0, mprice7 numeric(12,4) DEFAULT 0,
    maxqty8 numeric(10,2) DEFAULT 0, mprice8 numeric(12,4) DEFAULT 0,
    maxqty9 numeric(10,2) DEFAULT 0, mprice9 numeric(12,4) DEFAULT 0,
    maxqty10 numeric(10,2) DEFAULT 0, mprice10 numeric(12,4) DEFAULT 0
);
CREATE TABLE st_ctm (
    ctmno varchar(10) NOT NULL, ctmname varchar(20), outside integer DEFAULT 0, discrate numeric(6,2) DEFAULT 0
);
CREATE TABLE st_endsales (
    goodno varchar(20) NOT NULL, gmark integer DEFAULT 0, besdate date, eesdate date
);
CREATE TABLE st_cgitem (
    goodno varchar(20) NOT NULL, ctmno varchar(10) NOT NULL, saleprice numeric(12,4) DEFAULT 0, edate date
);
CREATE TABLE st_opitem (
    tradeno varchar(10), goodno varchar(20) NOT NULL, ctmno varchar(10), saleprice numeric(12,4) DEFAULT 0,
    tradedate date
);
CREATE TABLE st_bom (
    prodno varchar(20) NOT NULL
);
CREATE TABLE st_bitem (
    prodno varchar(20) NOT NULL, line_no numeric(6,1) DEFAULT 0, goodno varchar(20), bomqty numeric(10,3) DEFAULT 0
);
CREATE TABLE st_promotion1 (
    goodno varchar(20) NOT NULL, begdate date, enddate date, beghour integer DEFAULT 0, begmin integer DEFAULT 0,
    endhour integer DEFAULT 0, endmin integer DEFAULT 0, day1 integer DEFAULT 0, day2 integer DEFAULT 0, day3 integer DEFAULT 0, day4 integer DEFAULT 0, day5 integer DEFAULT 0, day6 integer DEFAULT 0, day7 integer DEFAULT 0, day8 integer DEFAULT 0, day9 integer DEFAULT 0, day10 integer DEFAULT 0,
    promprice numeric(12,4) DEFAULT 0, promdis numeric(6,2) DEFAULT 0
);
CREATE TABLE st_promotion2 (
    goodno varchar(20) NOT NULL, begdate date, enddate date, beghour integer DEFAULT 0, begmin integer DEFAULT 0,
    endhour integer DEFAULT 0, endmin integer DEFAULT 0, day1 integer DEFAULT 0, day2 integer DEFAULT 0, day3 integer DEFAULT 0, day4 integer DEFAULT 0, day5 integer DEFAULT 0, day6 integer DEFAULT 0, day7 integer DEFAULT 0, day8 integer DEFAULT 0,
    goodno2 varchar(20), tradeqty numeric(10,2) DEFAULT 0, tradeqty2 numeric(10,2) DEFAULT 0,
    promprice numeric(12,4) DEFAULT 0, promdis numeric(6,2) DEFAULT 0
);
CREATE TABLE st_prbitem (
    goodno varchar(20) NOT NULL, pkno integer DEFAULT 0, mkno varchar(10), mkspec varchar(60)
);
CREATE TABLE st_makei (
    mkno varchar(10) NOT NULL, mkname varchar(30)
);
