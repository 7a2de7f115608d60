// The extension module kep99._kep99 under the Python package kep99: an
// Analyzer is one opened base (kep99::Engine), and what it returns are the
// objects json.loads makes of the lines of "kep99 -t --json" for the same
// text and options, keys in the same order.
//
// The engine runs without the GIL (opening a base, analysing); only the
// conversion of its results into Python objects holds it. An Analyzer is
// only read after it is made, so any number of Python threads may use one.
#include <pybind11/pybind11.h>

#include <kep99/kep99.h>

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace py = pybind11;

namespace {

// What kep99.Error carries: the engine's message (UTF-8), or the binding's
// own for a value it cannot pass on.
struct Blad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A new reference, or the Python error that made it fail.
py::object nowy(PyObject* o) {
  if (o == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(o);
}

// The UTF-8 bytes of a str argument, borrowed from the str itself where it
// is valid UTF-8 (the str outlives the call). A str that holds lone
// surrogates is encoded with "surrogateescape" first, so that a text read
// with errors="surrogateescape" gives the engine its bytes as they stood in
// the file (malformed UTF-8 there is read as kep99 -t reads it), else with
// "surrogatepass": any str is read, never refused.
class Utf8 {
 public:
  Utf8(py::handle s, const char* nazwa) {
    if (!PyUnicode_Check(s.ptr()))
      throw py::type_error(std::string(nazwa) + " must be str, not " + Py_TYPE(s.ptr())->tp_name);
    Py_ssize_t n = 0;
    if (const char* p = PyUnicode_AsUTF8AndSize(s.ptr(), &n)) {
      widok_ = std::string_view(p, static_cast<std::size_t>(n));
      return;
    }
    PyErr_Clear();
    PyObject* b = PyUnicode_AsEncodedString(s.ptr(), "utf-8", "surrogateescape");
    if (b == nullptr) {
      PyErr_Clear();
      b = PyUnicode_AsEncodedString(s.ptr(), "utf-8", "surrogatepass");
    }
    bajty_ = nowy(b);
    widok_ = std::string_view(PyBytes_AS_STRING(b), static_cast<std::size_t>(PyBytes_GET_SIZE(b)));
  }
  std::string_view widok() const { return widok_; }

 private:
  py::object bajty_;
  std::string_view widok_;
};

// The keys of the dicts, made once and kept for the life of the process.
struct Klucze {
  PyObject* word = PyUnicode_InternFromString("word");
  PyObject* skip = PyUnicode_InternFromString("skip");
  PyObject* interpretations = PyUnicode_InternFromString("interpretations");
  PyObject* lemma = PyUnicode_InternFromString("lemma");
  PyObject* tag = PyUnicode_InternFromString("tag");
  PyObject* code = PyUnicode_InternFromString("code");
  PyObject* split = PyUnicode_InternFromString("split");
  PyObject* mark = PyUnicode_InternFromString("mark");
  PyObject* line = PyUnicode_InternFromString("line");
  PyObject* start = PyUnicode_InternFromString("start");
  PyObject* end = PyUnicode_InternFromString("end");
  PyObject* clitic = PyUnicode_InternFromString("clitic");
};

const Klucze& klucze() {
  static const Klucze* k = [] {
    auto* n = new Klucze;  // never freed: the interpreter may end after static destructors
    for (PyObject* o : {n->word, n->skip, n->interpretations, n->lemma, n->tag, n->code, n->split, n->mark, n->line,
                        n->start, n->end, n->clitic})
      if (o == nullptr) throw py::error_already_set();
    return n;
  }();
  return *k;
}

py::object tekst(std::string_view s) {
  return nowy(PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "replace"));
}

void wstaw(PyObject* d, PyObject* klucz, PyObject* wartosc) {
  if (PyDict_SetItem(d, klucz, wartosc) != 0) throw py::error_already_set();
}

// The engine's results as Python objects, for one call. With `wspolne` (a
// text), equal strings become one str object, and a word that comes again
// takes the strings of its readings from its first coming (a text repeats
// its words, headwords and tags: a tenth of the objects, and one lookup a
// token); without (one word), every string is decoded as it comes.
// Every dict and list is new, as json.loads makes them. The cyclic garbage
// collector is paused meanwhile: the new dicts and lists hold no cycle, and
// it would only scan them again and again as they grow.
class Obiekty {
 public:
  explicit Obiekty(bool wspolne) : wspolne_(wspolne), gc_(PyGC_Disable()) {}
  ~Obiekty() {
    if (gc_ != 0) PyGC_Enable();
  }
  Obiekty(const Obiekty&) = delete;
  Obiekty& operator=(const Obiekty&) = delete;

  // The strings of ts must outlive this object.
  py::object tokeny(const std::vector<kep99::Token>& ts) {
    py::object l = nowy(PyList_New(static_cast<Py_ssize_t>(ts.size())));
    for (std::size_t i = 0; i < ts.size(); ++i)
      PyList_SET_ITEM(l.ptr(), static_cast<Py_ssize_t>(i), token(ts[i]).release().ptr());
    return l;
  }

  py::object odczyty(const std::vector<kep99::Reading>& rs) { return lista(czesci(rs)); }

 private:
  // The str objects of a reading's lemma, tag, code, split and mark,
  // borrowed from this object.
  using Czesci = std::array<PyObject*, 5>;

  std::vector<Czesci> czesci(const std::vector<kep99::Reading>& rs) {
    std::vector<Czesci> out;
    out.reserve(rs.size());
    for (const kep99::Reading& r : rs) out.push_back({napis(r.lemma), napis(r.tag), napis(r.code), napis(r.split), znak(r.mark)});
    return out;
  }

  py::object lista(const std::vector<Czesci>& cs) {
    const Klucze& k = klucze();
    py::object l = nowy(PyList_New(static_cast<Py_ssize_t>(cs.size())));
    for (std::size_t i = 0; i < cs.size(); ++i) {
      py::object d = nowy(PyDict_New());
      wstaw(d.ptr(), k.lemma, cs[i][0]);
      wstaw(d.ptr(), k.tag, cs[i][1]);
      wstaw(d.ptr(), k.code, cs[i][2]);
      wstaw(d.ptr(), k.split, cs[i][3]);
      wstaw(d.ptr(), k.mark, cs[i][4]);
      PyList_SET_ITEM(l.ptr(), static_cast<Py_ssize_t>(i), d.release().ptr());
    }
    return l;
  }

  py::object token(const kep99::Token& t) {
    const Klucze& k = klucze();
    py::object d = nowy(PyDict_New());
    if (t.skip != 0) {
      wstaw(d.ptr(), k.word, napis(t.word));
      wstaw(d.ptr(), k.skip, znak(t.skip));
      wstaw(d.ptr(), k.interpretations, nowy(PyList_New(0)).ptr());
    } else if (!t.clitic.empty()) {
      // A clitic's reading is its own, not that of a word written alike.
      wstaw(d.ptr(), k.word, napis(t.word));
      wstaw(d.ptr(), k.clitic, napis(t.clitic));
      wstaw(d.ptr(), k.interpretations, lista(czesci(t.readings)).ptr());
    } else {
      // The readings are those of the token as written (the same
      // characters give the same analysis), so its strings are looked up
      // once.
      auto it = slowa_.find(t.word);
      if (it == slowa_.end()) it = slowa_.emplace(t.word, Slowo{napis(t.word), czesci(t.readings)}).first;
      wstaw(d.ptr(), k.word, it->second.word);
      wstaw(d.ptr(), k.interpretations, lista(it->second.odczyty).ptr());
    }
    wstaw(d.ptr(), k.line, nowy(PyLong_FromSize_t(t.line)).ptr());
    wstaw(d.ptr(), k.start, nowy(PyLong_FromSize_t(t.begin)).ptr());
    wstaw(d.ptr(), k.end, nowy(PyLong_FromSize_t(t.end)).ptr());
    return d;
  }

  PyObject* napis(std::string_view s) {
    if (!wspolne_) return wlasne_.emplace_back(tekst(s)).ptr();
    auto it = napisy_.find(s);
    if (it == napisy_.end()) it = napisy_.emplace(s, tekst(s)).first;
    return it->second.ptr();
  }

  // A mark as a str of one character; 0 (no mark) as "".
  PyObject* znak(char c) {
    py::object& z = znaki_[static_cast<unsigned char>(c)];
    if (!z) z = tekst(std::string_view(&c, c != 0 ? 1 : 0));
    return z.ptr();
  }

  struct Slowo {
    PyObject* word;
    std::vector<Czesci> odczyty;
  };

  bool wspolne_;
  int gc_;
  std::unordered_map<std::string_view, py::object> napisy_;
  std::unordered_map<std::string_view, Slowo> slowa_;
  std::vector<py::object> wlasne_;
  py::object znaki_[256];
};

class Analyzer {
 public:
  // base_dir: a str, bytes or os.PathLike, as os.fsencode takes it.
  explicit Analyzer(py::handle base_dir) {
    const py::bytes b = py::module_::import("os").attr("fsencode")(base_dir);
    const std::string dir = b;
    if (dir.find('\0') != std::string::npos) throw Blad("base directory name holds a NUL character");
    kep99::Status st;
    {
      py::gil_scoped_release bez;
      st = kep99::Engine::open(dir, engine_);
    }
    if (!st) throw Blad(st.message());
  }

  py::list analyse(py::handle text, bool special_endings, bool proposals, bool markup,
                   const std::string& wielkosc) const {
    const Utf8 t(text, "text");
    const kep99::Options o = opcje(special_endings, proposals, markup, wielkosc);
    std::vector<kep99::Token> tokeny;
    {
      py::gil_scoped_release bez;
      tokeny = engine_->analyse(t.widok(), o);
    }
    return py::reinterpret_steal<py::list>(Obiekty(true).tokeny(tokeny).release());
  }

  py::list analyse_word(py::handle word, bool special_endings, bool proposals, const std::string& wielkosc) const {
    const Utf8 w(word, "word");
    const kep99::Options o = opcje(special_endings, proposals, false, wielkosc);
    std::vector<kep99::Reading> rs;
    {
      py::gil_scoped_release bez;
      rs = engine_->analyse_word(w.widok(), o);
    }
    return py::reinterpret_steal<py::list>(Obiekty(false).odczyty(rs).release());
  }

  py::object directory() const {
    return py::module_::import("os").attr("fsdecode")(py::bytes(engine_->directory()));
  }

 private:
  // case: "exact" or "ignore", as the filter's --case.
  static kep99::Options opcje(bool special_endings, bool proposals, bool markup, const std::string& wielkosc) {
    if (wielkosc != "exact" && wielkosc != "ignore") throw py::value_error("case must be 'exact' or 'ignore'");
    kep99::Options o;
    o.special_endings = special_endings;
    o.proposals = proposals;
    o.markup = markup;
    o.ignore_case = wielkosc == "ignore";
    return o;
  }
  std::unique_ptr<kep99::Engine> engine_;
};

}  // namespace

PYBIND11_MODULE(_kep99, m) {
  m.doc() = "The kep99 morphological analyser of Polish (the engine of the kep99 program).";
  m.attr("__version__") = kep99::version();
  py::register_exception<Blad>(m, "Error");

  py::class_<Analyzer>(m, "Analyzer",
                       "One opened base directory of kep99. Analyzer(base_dir) reads the base once;\n"
                       "its calls may come from any number of threads at once.")
      .def(py::init<py::handle>(), py::arg("base_dir"))
      .def("analyse", &Analyzer::analyse, py::arg("text"), py::kw_only(),
           py::arg("special_endings").noconvert() = false, py::arg("proposals").noconvert() = false,
           py::arg("markup").noconvert() = false, py::arg("case") = "exact",
           "The tokens of text with their interpretations and places: one dict per token, as\n"
           "json.loads reads the lines of `kep99 -t --json` for the same text and options.")
      .def("analyse_word", &Analyzer::analyse_word, py::arg("word"), py::kw_only(),
           py::arg("special_endings").noconvert() = false, py::arg("proposals").noconvert() = false,
           py::arg("case") = "exact",
           "The interpretations of one word: the \"interpretations\" list of its dict.")
      .def_property_readonly("directory", &Analyzer::directory,
                             "The base directory, with its trailing '/'.")
      .def("__repr__", [](const Analyzer& a) {
        return "kep99.Analyzer(" + py::repr(a.directory()).cast<std::string>() + ")";
      });
}
