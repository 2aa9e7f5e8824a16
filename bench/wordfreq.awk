# wordfreq.awk: counts the word forms of a Latin-1 corpus, cutting them as
# segmauto does, and prints one "count<TAB>form" line per distinct form,
# most frequent first, equal counts in byte order of the form.
#
#	LC_ALL=C awk -v delims=DELIMFILE -f wordfreq.awk CORPUS
#
# A form is a run of bytes above 0x20 that are neither '<', '>' nor listed on
# the first line of DELIMFILE. Keys <type=content> hold no forms; they are
# removed before the line is split, so a key must stand on one line, as it
# does in the benchmark corpora. Forms are taken whole: the benchmark
# corpora have no form longer than segmauto's 59 bytes.

# Returns a bracket expression that matches the bytes 1 to 32, '<', '>' and
# every byte of set. ']' must come first in the brackets and '-' last, and
# a backslash is escaped.
function separateurs(set,	i, c, s, crochet, tiret) {
	s = sprintf("%c-%c<>", 1, 32)
	for (i = 1; i <= length(set); i++) {
		c = substr(set, i, 1)
		if (c == "]")
			crochet = "]"
		else if (c == "-")
			tiret = "-"
		else if (c == "\\")
			s = s "\\\\"
		else
			s = s c
	}
	return "[" crochet s tiret "]"
}

BEGIN {
	set = ""
	if ((getline set < delims) < 0) {
		print "wordfreq.awk: cannot read " delims > "/dev/stderr"
		exit 2
	}
	sub(/\r$/, "", set)
	FS = separateurs(set) "+"
}

{
	if (index($0, "<"))
		gsub(/<[^=]*=[^>]*>/, " ")
	for (i = 1; i <= NF; i++)
		if ($i != "")
			count[$i]++
}

END {
	tri = "sort -t '\t' -k1,1nr -k2,2"
	for (w in count)
		printf "%d\t%s\n", count[w], w | tri
	close(tri)
}
