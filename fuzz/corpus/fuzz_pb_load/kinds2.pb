
Ö
kinds2.protoktcommon.proto"’
Scalars
f_double (RfDouble
f_float (RfFloat
f_int64 (RfInt64
f_uint64 (RfUint64
f_int32 (RfInt32
	f_fixed64 (RfFixed64
	f_fixed32 (RfFixed32
f_bool (RfBool
f_string	 (	RfString*
legacy
 (
2.kt.Scalars.LegacyRlegacy
f_bytes (RfBytes
f_uint32 (RfUint32 
f_enum (2	.kt.LevelRfEnum

f_sfixed32 (R	fSfixed32

f_sfixed64 (R	fSfixed64
f_sint32 (RfSint32
f_sint64 (RfSint64$
Legacy
a (Ra
b (	Rb"î
	Defaults2
n (:42Rn
s (	:hiRs
lv (2	.kt.Level:HIGHRlv"
big (:9007199254740993Rbig
b (:trueRb
d (:1.5Rd
id (Rid
first (2	.kt.LevelRfirst 
at	 (2.kt.common.PointRat"ˆ
Repeats2
plain (Rplain
packed64 (BRpacked64
names (	Rnames(
points (2.kt.common.PointRpoints!
levels (2	.kt.LevelRlevels
fx (BRfx
ds (Rds(
entry (
2.kt.Repeats2.EntryRentry
Entry
k (Rk*#
Level
LOW
MID
HIGH
