// Scripts that use the registry subroutines with the host perl: every one of
// the 26 from a script, results in both contexts, outputs in the caller's own
// variables, usage texts under eval, and $! and the exit status after a
// failure.
#include <gtest/gtest.h>

#include <string>

#include "run_perl.h"

namespace {

using perltest::Outcome;
using perltest::Workspace;

TEST(RegistryScripts, EveryKeySubroutineWorks) {
  Workspace ws;
  // The steps build on each other. Sub is created with a class, saved to qarn.hiv, loaded under a
  // second name, deleted, and opened again after the restore, which proves that the restore
  // brought it back. The handle into the loaded copy is closed before the replace and the unload.
  // ok prints the number of $! on failure, so the calls meant to fail are pinned to their exact
  // code.
  ws.write("keys.pl", R"PERL(
$HKCU = 2147483649; $HKLM = 2147483650; $HKU = 2147483651;
sub ok { print "$_[0]: ", ($_[1] ? "ok" : "failed " . ($! + 0)), "\n"; }
&ok('connect', &RegConnectRegistry('', $HKCU, $remote));
&ok('create', &RegCreateKey($remote, 'Software\Qarn', $top));
$sec = pack('LLL', 12, 0, 0);
&ok('createex', &RegCreateKeyEx($top, 'Sub', 0, 'my class', 0, 983103, $sec, $sub, $disp));
print "disposition $disp, security ", length($sec), " bytes\n";
&ok('close', &RegCloseKey($sub));
&ok('open', &RegOpenKey($HKCU, 'Software\Qarn', $h));
&ok('openex', &RegOpenKeyEx($HKCU, 'Software\Qarn\Sub', 0, 131097, $ro));
&ok('enum', &RegEnumKey($h, 0, $name)); print "name $name\n";
&ok('enumex', &RegEnumKeyEx($h, 0, $name, 0, $class, $time)); print "class $class, age ", (time - $time < 60 ? "fresh" : "old"), "\n";
&ok('enum end', &RegEnumKey($h, 1, $name));
&ok('info', &RegQueryInfoKey($h, $c, 0, $nsub, $maxsub, $maxclass, $nval, $maxname, $maxdata, $sdlen, $lwt));
print "subkeys $nsub, longest $maxsub, class $maxclass, values $nval\n";
&ok('getsec', &RegGetKeySecurity($h, 4, $sd)); print "descriptor ", length($sd), " of $sdlen\n";
&ok('setsec', &RegSetKeySecurity($h, pack('L', 4), $sd));
&ok('setsec short', &RegSetKeySecurity($h, pack('L', 4), substr($sd, 0, 20)));
&ok('flush', &RegFlushKey($h));
&ok('save', &RegSaveKey($h, 'qarn.hiv'));
&ok('save again', &RegSaveKey($h, 'qarn.hiv'));
&ok('load', &RegLoadKey($HKU, 'QarnCopy', 'qarn.hiv'));
&ok('open copy', &RegOpenKey($HKU, 'QarnCopy\Sub', $copy));
&ok('enumex copy', &RegEnumKeyEx($HKU, 0, $name, 0, $class, $time)); print "loaded $name\n";
&ok('close copy', &RegCloseKey($copy));
&ok('replace', &RegReplaceKey($HKU, 'QarnCopy', 'qarn.hiv', 'old.hiv'));
&ok('unload', &RegUnloadKey($HKU, 'QarnCopy'));
&ok('delete', &RegDeleteKey($h, 'Sub'));
&ok('restore', &RegRestoreKey($h, 'qarn.hiv'));
&ok('restored', &RegOpenKey($h, 'Sub', $again));
&ok('restore flags', &RegRestoreKey($h, 'qarn.hiv', 8));
&ok('delete missing', &RegDeleteKey($h, 'Nothing'));
&ok('close unknown', &RegCloseKey(12345));
&ok('spawn', &Spawn('true.exe', $pid));
)PERL");
  Outcome run = ws.perl("perl keys.pl");
  // Longest 3 is the length of Sub and class 8 that of "my class". Index 1 lies one past the sole
  // subkey, so the enumeration ends with 259. The 92 bytes are the part of the descriptor asked
  // for, against 120 for the whole. A descriptor cut to 20 bytes is refused, as is a save onto the
  // file that already exists.
  EXPECT_EQ(run.out,
            "connect: ok\ncreate: ok\ncreateex: ok\ndisposition 1, security 12 bytes\nclose: ok\nopen: ok\n"
            "openex: ok\nenum: ok\nname Sub\nenumex: ok\nclass my class, age fresh\nenum end: failed 259\n"
            "info: ok\nsubkeys 1, longest 3, class 8, values 0\ngetsec: ok\ndescriptor 92 of 120\nsetsec: ok\n"
            "setsec short: failed 1338\nflush: ok\nsave: ok\nsave again: failed 183\nload: ok\nopen copy: ok\n"
            "enumex copy: ok\nloaded QarnCopy\nclose copy: ok\nreplace: ok\nunload: ok\ndelete: ok\n"
            "restore: ok\nrestored: ok\nrestore flags: ok\ndelete missing: failed 2\nclose unknown: failed 6\n"
            "spawn: ok\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

TEST(RegistryScripts, EveryValueSubroutineWorks) {
  Workspace ws;
  // The loop has no count of its own: it runs until RegEnumValue returns false, and the $! printed
  // next must be the end-of-list code 259 and not some other failure.
  ws.write("values.pl", R"PERL(
&RegCreateKey(2147483649, 'Software\Qarn', $h) || die "create: $!\n";
&RegSetValueEx($h, 'n', 0, 4, 258) || die;
&RegSetValue($h, 's', 1, 'abc') || die;
&RegSetValueEx($h, 'list', 0, 7, "a\0b\0") || die;
&RegSetValue($h, 'bin', 3, "\1\0\2") || die;
&RegQueryValueEx($h, 'n', 0, $t, $d) || die; print "n: type $t, ", unpack('L', $d), "\n";
&RegQueryValue($h, 's', $d) || die; print "s: [$d]\n";
&RegQueryValue($h, 'list', $d) || die; print "list: ", join('|', split(/\0/, $d)), " (", length($d), ")\n";
for ($i = 0; &RegEnumValue($h, $i, $name, 0, $type, $value); $i++) { print "$i: $name $type ", length($value), "\n"; }
print "end: ", $! + 0, "\n";
&RegDeleteValue($h, 's') || die; print "deleted\n";
&RegDeleteValue($h, 's') || print "again: ", $! + 0, "\n";
eval { &RegSetValue($h, 'x', 6, 'y'); }; print "eval: $@";
)PERL");
  Outcome run = ws.perl("perl values.pl");
  // Values come back in the order they were set. Lengths are those of the data as the script gave
  // it: abc counts 3, without a terminator, while the list counts 4 because its two NULs are part
  // of the string. split drops the empty field after the last NUL, which leaves a|b.
  EXPECT_EQ(run.out,
            "n: type 4, 258\ns: [abc]\nlist: a|b (4)\n0: n 4 4\n1: s 1 3\n2: list 7 4\n3: bin 3 3\n"
            "end: 259\ndeleted\nagain: 2\n"
            "eval: &RegSetValue: Type not specified, cannot set x\n");
  EXPECT_EQ(run.err, "");
}

TEST(RegistryScripts, EvalCatchesAUsageTextAndTheScriptGoesOn) {
  Workspace ws;
  // The first two calls die inside eval, so their text lands in $@. The last one dies outside it:
  // the text goes to standard error and the final print must not run.
  ws.write("usage.pl",
           "eval { &RegCloseKey(); }; print \"caught: $@\";\n"
           "eval { &RegNotifyChangeKeyValue(2147483649, 1, 0, 0, 0); }; print \"caught: $@\";\n"
           "print \"goes on\\n\";\n&RegQueryInfoKey(1);\nprint \"not reached\\n\";\n");
  Outcome run = ws.perl("perl usage.pl");
  EXPECT_EQ(run.out,
            "caught: usage: &RegCloseKey($hkey)\ncaught: &RegNotifyChangeKeyValue not yet implemented!\ngoes on\n");
  EXPECT_EQ(run.err,
            "usage: &RegQueryInfoKey($hkey, $class, $numsubkeys, $maxsubkey,$maxclass, $values, $maxvalname, "
            "$maxvaldata, $secdesclen,$lastwritetime\n");
  // With neither an errno nor a child's status pending, die falls back to 255. A failing usage
  // check must therefore leave $! at zero.
  EXPECT_EQ(run.exit_code, 255);
}

TEST(RegistryScripts, DieAfterAFailedOpenExitsWithTheSystemsCode) {
  Workspace ws;
  // The handle variable starts with a known text to show that a failed open leaves its output
  // argument untouched. Because $! is 2 at that point, die takes 2 as the exit status.
  ws.write("die.pl", "$h = 'kept';\n&RegOpenKey(2147483650, 'SOFTWARE\\NoSuchKey', $h) || die \"open: $h $!\\n\";\n");
  Outcome run = ws.perl("perl die.pl");
  EXPECT_EQ(run.err, "open: kept No such file or directory\n");
  EXPECT_EQ(run.exit_code, 2);
}

TEST(RegistryScripts, OneValueInEitherContext) {
  Workspace ws;
  // A failure in list context gives one empty string and not an empty list, so a call among other
  // arguments does not shift those after it. -2147483646 is 2147483650 minus 2 to the power of 32,
  // the same key handle written as a signed number, and it is accepted too.
  ws.write("context.pl",
           "@r = &RegCloseKey(2147483650); print scalar(@r), \"[$r[0]]\\n\";\n"
           "@r = &RegCloseKey('abc'); print scalar(@r), \"[$r[0]]\\n\";\n"
           "@r = (&RegCloseKey(-2147483646), 'next'); print scalar(@r), \"[@r]\\n\";\n"
           "$r = &RegCloseKey(0); print \"scalar [$r]\\n\";\n");
  EXPECT_EQ(ws.perl("perl context.pl").out, "1[1]\n1[]\n2[1 next]\nscalar []\n");
}

TEST(RegistryScripts, AKeyWhoseOutputsCannotBeWrittenIsClosedAgain) {
  Workspace ws;
  // The constant 5 and the literal given as security data cannot be written to, so both calls die
  // after their key was opened. The proof that it was closed rests on handle numbers being reused:
  // $first is freed at the start, and a key left open by either call would hold that number, so
  // $next would get another one.
  ws.write("readonly.pl", R"PERL(
&RegCreateKey(2147483649, 'Software\Qarn', $first) || die; &RegCloseKey($first) || die;
eval { &RegOpenKey(2147483649, 'Software\Qarn', 5); }; print "open: ", ($@ =~ /read-only/ ? "refused" : "[$@]"), "\n";
eval { &RegCreateKeyEx(2147483649, 'Software\Qarn', 0, '', 0, 983103, "\x0c\0\0\0\0\0\0\0\0\0\0\0tail", $h, $d); };
print "createex: ", ($@ =~ /read-only/ ? "refused" : "[$@]"), "\n";
&RegOpenKey(2147483649, 'Software\Qarn', $next) || die;
print $next == $first ? "closed\n" : "left open\n";
)PERL");
  EXPECT_EQ(ws.perl("perl readonly.pl").out, "open: refused\ncreateex: refused\nclosed\n");
}

TEST(RegistryScripts, OutputsReachTheCallersOwnVariables) {
  Workspace ws;
  // The first output goes into an array element. The second goes through $_[1], which is an alias
  // of the caller's $got; a subroutine that wrote to a copy would leave $got empty and print a
  // blank line.
  ws.write("outputs.pl", R"PERL(
@a = (0, 0);
&RegCreateKey(2147483649, 'Software\Qarn', $a[1]) || die;
&RegSetValue($a[1], 'v', 1, 'in an element') || die;
sub query { &RegQueryValue($_[0], 'v', $_[1]); }
&query($a[1], $got) || die;
print "$got\n";
)PERL");
  EXPECT_EQ(ws.perl("perl outputs.pl").out, "in an element\n");
}

}  // namespace
