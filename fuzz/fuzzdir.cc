// Support shared by the fuzz targets: see fuzzdir.h.

#include "fuzz/fuzzdir.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "io/utf8.h"

static std::string depart;	// the directory the process started in
static std::string prive;	// the private directory, absolute

// Returns prefixe followed by p made absolute against the starting
// directory, in a new buffer.
static char *
absolu(const char *prefixe, const char *p)
{
	std::string a = prefixe;
	if (p[0] != '/')
		a += depart + "/";
	a += p;
	return strdup(a.c_str());
}

// Removes the private directory; the program makes no subdirectory in it.
static void
nettoie()
{
	DIR *d = opendir(prive.c_str());
	struct dirent *e;

	if (d == nullptr)
		return;
	while ((e = readdir(d)) != nullptr)
		if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
			unlink((prive + "/" + e->d_name).c_str());
	closedir(d);
	rmdir(prive.c_str());
}

void
EntreRepertoirePrive(int *argc, char ***argv)
{
	// Flags of libFuzzer whose value is a path or a path prefix.
	static const char *const chemins[] = {
		"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
	};
	// Never released: libFuzzer reads the arguments until the end.
	static std::vector<char *> &args = *new std::vector<char *>;
	bool sortie = false;

	char *cwd = getcwd(nullptr, 0);
	if (cwd == nullptr)
		abort();
	depart = cwd;
	free(cwd);

	for (int i = 0; i < *argc; i++) {
		char *a = (*argv)[i];
		char *b = a;
		if (i > 0 && a[0] != '-')
			b = absolu("", a);
		for (const char *c : chemins) {
			size_t l = strlen(c);
			if (strncmp(a, c, l) == 0 && a[l] != 0) {
				b = absolu(c, a + l);
				sortie |= c != chemins[2];
			}
		}
		args.push_back(b);
	}
	if (!sortie)
		args.push_back(absolu("-artifact_prefix=", "./"));
	*argc = static_cast<int>(args.size());
	args.push_back(nullptr);
	*argv = args.data();

	const char *tmp = getenv("TMPDIR");
	std::string modele = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") +
	    "/segmfuzz.XXXXXX";
	std::vector<char> nom(modele.begin(), modele.end());
	nom.push_back(0);
	if (mkdtemp(nom.data()) == nullptr || chdir(nom.data()) != 0) {
		perror(nom.data());
		abort();
	}
	prive = nom.data();
	atexit(nettoie);
}

void
EcritFichier(const char *nom, const uint8_t *data, size_t size)
{
	int fd = open(nom, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
	if (fd < 0)
		abort();
	while (size > 0) {
		ssize_t w = write(fd, data, size);
		if (w < 0 && errno == EINTR)
			continue;
		if (w <= 0)
			abort();
		data += w;
		size -= w;
	}
	if (close(fd) != 0)
		abort();
}

std::string
LitFichier(const char *nom)
{
	std::string s;
	char buf[1 << 14];
	ssize_t r;

	int fd = open(nom, O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		abort();
	while ((r = read(fd, buf, sizeof buf)) != 0) {
		if (r < 0 && errno == EINTR)
			continue;
		if (r < 0)
			abort();
		s.append(buf, r);
	}
	close(fd);
	return s;
}

void
Exige(bool ok, const char *quoi)
{
	if (ok)
		return;
	fprintf(stderr, "broken invariant: %s\n", quoi);
	abort();
}

std::string
EnUtf8(const std::string &s)
{
	std::string t;
	unsigned char d[4];

	for (char c : s)
		t.append(reinterpret_cast<char *>(d), encode8(static_cast<unsigned char>(c), d));
	return t;
}

bool
FinitPar(const std::string &s, const std::string &fin)
{
	return s.size() >= fin.size() && s.compare(s.size() - fin.size(), fin.size(), fin) == 0;
}
