/*
 * Plain value aggregates whose members start at zero, except the matrix diagonal, so a default
 * matrix is the identity.
 */
#pragma once
// Value types of the engine, in PDF points with y pointing up.

namespace nsVellum {

template <class T>
struct TPDFPoint {
    T x{};
    T y{};
};

template <class T>
struct TPDFSize {
    T width{};
    T height{};
};

// Empty tags choosing the member order, which brace initialisation follows: {0, 10, 0, 20} is 10
// wide as LRBT but 0 wide as LTRB.
struct TPDFRectLRBT {};
struct TPDFRectLTRB {};

// Declared without a body, so a rectangle with any other layout tag fails to compile.
template <class T, class Layout>
struct TPDFRect;

template <class T>
struct TPDFRect<T, TPDFRectLRBT> {
    T left{};
    T right{};
    T bottom{};
    T top{};
};

template <class T>
struct TPDFRect<T, TPDFRectLTRB> {
    T left{};
    T top{};
    T right{};
    T bottom{};
};

template <class T>
struct TPDFMatrix {
    T a{1};
    T b{};
    T c{};
    T d{1};
    T e{};
    T f{};
};

template <class T>
struct TPDFQuadrangle {
    TPDFPoint<T> points[4];
};

using PDFRectF = TPDFRect<float, TPDFRectLRBT>;
using PDFBoxI = TPDFRect<int, TPDFRectLTRB>;

} // namespace nsVellum
